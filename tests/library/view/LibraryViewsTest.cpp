// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryViewFixture.h"
#include "core/settings/SettingsKeys.h"
#include "harness/LayoutFaults.h"
#include "harness/ViewHarness.h"
#include "library/FileError.h"
#include "library/view/LibraryViewModule.h"
#include "library/view/UndoToastModel.h"

#include <QDir>
#include <QQuickWindow>

#include <tuple>

namespace qm::test {
namespace {

// Every state of the library view that draws differently.
enum class State { library, searching, emptyLibrary, nothingMatches, saveError, clearConfirm, discardConfirm };

// Pairs a state with the word that names it in picture files and failure messages. Names have to
// differ, since two states sharing one would write to the same picture file.
struct StateCase {
    State state;
    const char* name;
};

// The parameterised test walks this table, so a new State enumerator is drawn only once it has a
// row here; the compiler does not ask for one.
const StateCase stateCases[] = {
    {State::library, "library"},           {State::searching, "searching"},
    {State::emptyLibrary, "empty"},        {State::nothingMatches, "nothing-matches"},
    {State::saveError, "save-error"},      {State::clearConfirm, "clear-confirm"},
    {State::discardConfirm, "discard-confirm"},
};

// The view over the window's canvas, as the main window draws it.
const QByteArray onCanvas = R"(
import QtQuick
import Quillmarsh.Library
import Quillmarsh.Ui
Rectangle {
    required property HistoryViewModel viewModel
    implicitWidth: 900
    implicitHeight: 620
    color: QuillmarshPalette.canvas
    HistoryView { objectName: "historyView"; anchors.fill: parent; viewModel: parent.viewModel }
}
)";

// With QM_RENDER_DIR set, the picture is written there for a person to look at.
void keepPicture(test::ViewHarness& harness, const QString& name)
{
    const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
    // An unset variable and an empty one both read as an empty string, so an ordinary run returns
    // before it grabs anything.
    if (folder.isEmpty())
        return;
    // The results of mkpath and save are not looked at: a picture that cannot be written does not
    // fail the test.
    QDir().mkpath(folder);
    harness.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Runs each test once per pair of theme and interface language. The language goes into the
// standard defaults before a test body runs; the theme is set by each test on its own harness.
class LibraryViewsTest : public HistoryViewFixture,
                         public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    void SetUp() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language());
    }
    void TearDown() override
    {
        // The language lives in the standard defaults, which other tests read too, so a Russian or
        // Spanish run must not leave its choice behind.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    QString pictureName(const char* view) const
    {
        // The state "empty" under the dark theme in Russian gives "library-empty-dark-ru", so no
        // run overwrites another's picture.
        return QStringLiteral("library-%1-%2-%3").arg(QString::fromLatin1(view), theme(), language());
    }

    // The order matters, because prepare() picks items by position: 1 is the voice note and 2 is
    // the first item in the "Trip" folder. The word "tide" occurs in three of the texts and
    // "zebra" in none, which is what the two search states rely on.
    std::vector<HistoryItem> sampleItems()
    {
        HistoryItem talk = filed(QStringLiteral("Harbour talk.mp3"), 60, HistorySource::file);
        talk.language = QStringLiteral("en");
        talk.text = QStringLiteral("The tide comes in twice a day, and we keep the boats on the north side <b>always</b>.");
        talk.segments = {HistorySegment{}};
        HistoryItem memo = filed(QStringLiteral("Voice note"), 3600, HistorySource::voiceMemo);
        memo.text = QStringLiteral("Buy rope, check the tide tables.");
        HistoryItem first = filed(QStringLiteral("Part one.wav"), 7200, HistorySource::file, QStringLiteral("Trip"));
        HistoryItem second = filed(QStringLiteral("Part two.wav"), 9000, HistorySource::file, QStringLiteral("Trip"));
        // A file without an extension wears the "FILE" badge, in the reader's language.
        HistoryItem notes = filed(QStringLiteral("Harbour notes"), 10800, HistorySource::file);
        notes.text = QStringLiteral("Moorings, tide tables.");
        return {talk, memo, first, second, notes};
    }

    // Brings the store and view model into the given state before any QML is loaded. For saveError
    // it only starts the deletion; the caller has to wait for it to fail.
    void prepare(State state)
    {
        if (state == State::emptyLibrary) {
            // Returns early because the steps below read items 1 and 2, which an empty store does
            // not have.
            open({});
            return;
        }
        // The failing trash has to be handed over on opening, as the deletion further down runs
        // with what the store was opened with.
        open(sampleItems(), state == State::saveError ? failingTrash() : dependencies());
        // Dereferences folderID, so item 2 must be filed in a folder. Expanding it puts the
        // folder's own rows into the picture as well.
        const QString folder = store->items()[2].folderID->toString(QUuid::WithoutBraces);
        view->list()->setFolderExpanded(folder, true);
        switch (state) {
        case State::searching:
            view->list()->setQuery(QStringLiteral("tide"));
            finishMatching();
            break;
        case State::nothingMatches:
            view->list()->setQuery(QStringLiteral("zebra"));
            finishMatching();
            break;
        case State::saveError: view->deleteItem(store->items()[1].id.toString(QUuid::WithoutBraces)); break;
        case State::clearConfirm: view->requestClearAll(); break;
        case State::discardConfirm:
            // Editing has to be under way before another row is chosen: leaving an open edit is
            // what brings up the discard question.
            view->detail()->beginEditing();
            view->selectRow(store->items()[1].id.toString(QUuid::WithoutBraces));
            break;
        // The plain library needs nothing more, and emptyLibrary has already returned.
        default: break;
        }
    }
};

TEST_P(LibraryViewsTest, TheLibraryViewLoadsInEveryStateWithoutAWarning)
{
    for (const StateCase& c : stateCases) {
        prepare(c.state);
        if (c.state == State::saveError) {
            // Removal ends on a later turn of the event loop. Without the wait and the check after
            // it, the view could be drawn before there is an error to show.
            ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));
            ASSERT_TRUE(store->lastSaveError().has_value());
        }
        {
            // The view model outlives the view: the harness goes first.
            ViewHarness harness;
            LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
            harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
            QQuickItem* root = harness.loadSource(onCanvas, {{QStringLiteral("viewModel"), QVariant::fromValue(view.get())}});
            ASSERT_NE(root, nullptr) << c.name << harness.warnings().join(QLatin1Char('\n')).toStdString();
            harness.settle();
            keepPicture(harness, pictureName(c.name));
            // Each row's name shows whole beside its kind pill, in every
            // language; the preview is an excerpt, cut at two lines by design.
            if (c.state == State::library) {
                EXPECT_THAT(layoutFaults(findNamed(root, QStringLiteral("historyList")), {QStringLiteral("rowPreview")}),
                            ::testing::IsEmpty());
                // The search field's placeholder shows whole beside its buttons.
                EXPECT_THAT(layoutFaults(findNamed(root, QStringLiteral("searchField"))), ::testing::IsEmpty());
            }
            // Checked inside the block, while the harness that collected the warnings still
            // exists.
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()) << c.name;
        }
        // The view model goes before the store it works on, and the folder is emptied last, so the
        // next state does not find this one's items.
        view.reset();
        store.reset();
        QDir(directory).removeRecursively();
    }
}

TEST_P(LibraryViewsTest, TheUndoToastLoadsWithoutAWarning)
{
    open(sampleItems());
    // The toast model is made before the deletion, so that it is there to notice it.
    UndoToastModel toast(*store);
    view->deleteItem(store->items()[0].id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));
    ASSERT_TRUE(toast.shown());
    ViewHarness harness;
    LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    QQuickItem* root = harness.load(QStringLiteral("UndoToast"), {{QStringLiteral("viewModel"), QVariant::fromValue(&toast)}},
                                    {QStringLiteral("Quillmarsh.Ui"), QStringLiteral("Quillmarsh.Library")});
    ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    harness.window().resize(720, 90);
    harness.settle();
    keepPicture(harness, pictureName("undo-toast"));
    // Nothing has moved the countdown yet, so it still shows its full ten seconds.
    EXPECT_EQ(findNamed<QQuickItem>(root, QStringLiteral("countdownSeconds"))->property("text").toString(),
              QStringLiteral("10"));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Two themes times three languages make six runs of each test; the state test therefore loads the
// view 6 × 7 = 42 times.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, LibraryViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm::test
