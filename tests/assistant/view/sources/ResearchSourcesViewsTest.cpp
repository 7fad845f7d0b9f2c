// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResearchSourcesFixture.h"

#include "assistant/view/AssistantViewModule.h"
#include "assistant/view/sources/AssistantChatResearchContextViewModel.h"
#include "assistant/view/sources/AssistantChatResearchSourcesViewModel.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <tuple>

namespace qm::test {
namespace {

// The sheet and the panel over a seeded chat, in both themes and the three
// interface languages, load and work without a QML warning. With
// QM_RENDER_DIR set, each state is drawn there.
class ResearchSourcesViewsTest : public ResearchSourcesFixture,
                                 public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    // The parameter is a pair of theme and language; both accessors work only inside a
    // parameterised test, where `GetParam()` has a value.
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // The language is written before the fixture's own set-up, so whatever is built there already
    // starts in it. The extra collection is appended afterwards and so comes last in the list,
    // which leaves `useCollectionButton` and the tab count with two collections to work on.
    void SetUp() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language());
        ResearchSourcesFixture::SetUp();
        // A second collection whose topic is an exact count.
        ResearchDossier counted;
        counted.id = QUuid::createUuid();
        counted.title = u"River count"_qs;
        counted.topic = u"How many times does the word river appear in these texts?"_qs;
        counted.sourceIDs = {notes.id};
        ResearchCountResult result;
        result.term = u"river"_qs;
        result.counts = {{notes.id, 12}};
        counted.counts = {result};
        research.dossierList.push_back(counted);
    }
    // Runs in the reverse order of `SetUp()`: the fixture goes first, then the shared language
    // returns to English for the tests that follow in the same process.
    void TearDown() override
    {
        ResearchSourcesFixture::TearDown();
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
    }

    // The view on the surface the chat screen gives it.
    QQuickItem* load(ViewHarness& harness, const QByteArray& view, QObject* model, int width, int height)
    {
        // The engine must be prepared before the source is loaded, because that source imports the
        // application's own QML modules.
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        // The theme goes into the harness's own defaults, whereas the language was written to the
        // standard ones in `SetUp()`.
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        // The type named by `view` is placed in a small canvas with a margin of 12 on each side: a
        // canvas 414 wide leaves the view 390. No height is given to the view, so it takes its
        // own. The alias lets C++ reach the inner item, and the model is handed over with the
        // load, not assigned later.
        const QByteArray source = "import QtQuick\nimport Quillmarsh.Ui\nimport Quillmarsh.Assistant\n"
                                  "Item {\n"
                                  "    id: canvas\n"
                                  "    property alias view: view\n"
                                  "    property QtObject viewModel\n"
                                  "    width: " + QByteArray::number(width) + "\n"
                                  "    height: " + QByteArray::number(height) + "\n"
                                  "    LiquidGlassAppBackground { anchors.fill: parent }\n"
                                  "    " + view + " { id: view; x: 12; y: 12; width: canvas.width - 24; "
                                  "viewModel: canvas.viewModel }\n"
                                  "}\n";
        QQuickItem* canvas = harness.loadSource(source, {{u"viewModel"_qs, QVariant::fromValue(model)}});
        // Null when the source failed to load. Callers assert on it and print the harness's
        // warnings, which hold the reason.
        return canvas ? canvas->property("view").value<QQuickItem*>() : nullptr;
    }
    // The picture is optional, the check for warnings is not: it runs whether or not a folder is
    // set. The state name, theme and language go into the file name, for example
    // `assistant-sources-sheet-dark-en.png`, so the six parameter sets do not overwrite each
    // other.
    void finish(ViewHarness& harness, const QString& name)
    {
        harness.settle();
        const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            // The four values are given to a single `arg()` call, which replaces them in one pass;
            // a percent sign in the folder's path is therefore not taken for a place marker.
            harness.grab().save(QStringLiteral("%1/assistant-%2-%3-%4.png").arg(folder, name, theme(), language()));
        }
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
    // Sends a press without a release to the item's window, which passes it on to whatever holds
    // the focus, not necessarily to `item`. `sendEvent` works synchronously and takes no
    // ownership, so the event may live on the stack.
    static void press(QQuickItem* item, int key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(item->window(), &down);
    }
    // The control holding keyboard focus: the focused item or the nearest
    // item above it that tells whether its focus came from the keyboard.
    static QQuickItem* focusedControl(QQuickWindow& window)
    {
        // The focus can sit on an inner part of a control, so the walk goes upwards until an item
        // has `visualFocus`, a property that Qt Quick Controls give their controls.
        for (QQuickItem* item = window.activeFocusItem(); item; item = item->parentItem())
            if (item->metaObject()->indexOfProperty("visualFocus") >= 0)
                return item;
        // Reached when no ancestor has the property. The result is null if nothing has focus, and
        // `tabRound()` stops on that.
        return window.activeFocusItem();
    }
    // Whether `control` draws a visible focus ring in itself or in one of its parts.
    static bool showsRing(QQuickItem* control)
    {
        // Looks at children and grandchildren only; a ring nested deeper counts as missing.
        // `isVisible()` also takes the parents into account, so a ring inside a hidden part does
        // not count.
        for (QQuickItem* child : control->childItems()) {
            if (child->objectName() == u"focusRing"_qs && child->isVisible())
                return true;
            for (QQuickItem* part : child->childItems())
                if (part->objectName() == u"focusRing"_qs && part->isVisible())
                    return true;
        }
        return false;
    }
    // Tabs through the view until the focus comes round; every control
    // reached shows its ring. Returns how many were reached.
    static int tabRound(QQuickItem* view)
    {
        QQuickWindow& window = *view->window();
        QList<QQuickItem*> visited;
        // The limit ends the loop if the focus never comes round. With 8 controls the ninth Tab
        // lands on the first again and the result is 8; a chain that never repeats would return 30
        // and fail the caller's comparison.
        for (int step = 0; step < 30; ++step) {
            press(view, Qt::Key_Tab);
            QCoreApplication::processEvents();
            QQuickItem* control = focusedControl(window);
            if (!control || visited.contains(control))
                break;
            visited << control;
            // An EXPECT, so one missing ring does not end the round; the name and text say which
            // control lacked it.
            EXPECT_TRUE(showsRing(control)) << control->objectName().toStdString() << " "
                                            << control->property("text").toString().toStdString();
        }
        return static_cast<int>(visited.size());
    }
};

TEST_P(ResearchSourcesViewsTest, TheSourcesSheet)
{
    settle(std::nullopt, rivers.id);
    // Declared before the harness and so destroyed after it: the QML bound to the model goes away
    // first.
    AssistantChatResearchSourcesViewModel sheet(*store);
    ViewHarness harness;
    QQuickItem* view = load(harness, "AssistantChatResearchSourcesView", &sheet, 414, 560);
    ASSERT_NE(view, nullptr) << harness.warnings().join(u'\n').toStdString();
    EXPECT_EQ(view->objectName(), u"researchSourcesSheet"_qs);
    EXPECT_FALSE(findNamed(view, u"emptyLibraryHint"_qs)->isVisible());
    EXPECT_TRUE(findNamed(view, u"collectionsHeading"_qs)->isVisible());
    finish(harness, u"sources-sheet"_qs);

    // The user ticks the blank-titled source; the store records it.
    QQuickItem* third = findShowing(view, u"scan-0041.pdf"_qs);
    // The search finds the item that draws the text, and the row to be ticked is one of its
    // ancestors. If none has that name the walk ends in null, which the assertion below catches.
    while (third && third->objectName() != u"sourceRow"_qs)
        third = third->parentItem();
    ASSERT_NE(third, nullptr);
    // In Qt Quick Controls `toggle()` flips `checked` but does not send `toggled()`, the signal
    // for a user's action. Both are invoked to imitate a click; with the first alone a handler of
    // `toggled()` would not run.
    QMetaObject::invokeMethod(third, "toggle");
    QMetaObject::invokeMethod(third, "toggled");
    ASSERT_TRUE(QM_PUMP_UNTIL(!sheet.isUpdating() && !store->isChangingConversation()));
    EXPECT_EQ(stored().researchSourceIDs, (std::vector{notes.id, letters.id, untitled.id}));
    harness.settle();
    // Read after the store has answered, so the tick has to survive the refresh of the rows that
    // follows a change.
    EXPECT_TRUE(third->property("checked").toBool());

    // Tab reaches Done, the attach button, the three checkboxes, the two
    // collection buttons and "Manage library", each with its focus ring.
    EXPECT_EQ(tabRound(view), 8);

    // Done and Escape close it; busy disables all but Done.
    QSignalSpy closes(view, SIGNAL(closeRequested()));
    QMetaObject::invokeMethod(findNamed(view, u"doneButton"_qs), "clicked");
    // The round of tabs left the focus on some control inside; giving it to the view makes Escape
    // start from the sheet itself.
    view->forceActiveFocus();
    press(view, Qt::Key_Escape);
    // One request from Done and one from Escape. The spy uses the string form of the signal
    // because the view is reached only as a plain `QQuickItem`, which has no such member in C++.
    EXPECT_EQ(closes.count(), 2);
    store->answerProgress().setGenerating(true);
    harness.settle();
    EXPECT_FALSE(third->isEnabled());
    EXPECT_FALSE(findNamed(view, u"attachButton"_qs)->isEnabled());
    EXPECT_FALSE(findNamed(view, u"useCollectionButton"_qs)->isEnabled());
    EXPECT_TRUE(findNamed(view, u"doneButton"_qs)->isEnabled());
    // An answer being written blocks changes to the chat's sources, but opening the library does
    // not alter the chat.
    EXPECT_TRUE(findNamed(view, u"manageLibraryButton"_qs)->isEnabled());
    finish(harness, u"sources-sheet-busy"_qs);
    store->answerProgress().setGenerating(false);
}

TEST_P(ResearchSourcesViewsTest, AnEmptyLibrary)
{
    // Both lists were filled during set-up, so they are emptied here, before the sheet is built
    // and reads them.
    research.sourceList.clear();
    research.dossierList.clear();
    AssistantChatResearchSourcesViewModel sheet(*store);
    ViewHarness harness;
    QQuickItem* view = load(harness, "AssistantChatResearchSourcesView", &sheet, 414, 330);
    ASSERT_NE(view, nullptr) << harness.warnings().join(u'\n').toStdString();
    EXPECT_TRUE(findNamed(view, u"emptyLibraryHint"_qs)->isVisible());
    EXPECT_FALSE(findNamed(view, u"collectionsHeading"_qs)->isVisible());
    finish(harness, u"sources-sheet-empty"_qs);
}

TEST_P(ResearchSourcesViewsTest, TheContextPanel)
{
    // Each state goes through `settle()` again, which also undoes the `Collect` mode that the
    // state before it chose. The one with an attachment comes last, and removing the attachment
    // leaves its chat's own source in place.
    const struct {
        const char* name;
        std::optional<std::vector<QUuid>> sources;
        std::optional<QUuid> dossier;
        AssistantResearchMode mode;
        bool withAttachment;
    } states[] = {
        {"context-one", std::vector{notes.id}, std::nullopt, AssistantResearchMode::automatic, false},
        {"context-analyze", std::vector{notes.id, letters.id}, rivers.id, AssistantResearchMode::analyze, false},
        {"context-attachments", std::vector{notes.id}, std::nullopt, AssistantResearchMode::automatic, true},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        settle(state.sources, state.dossier, state.mode);
        if (state.withAttachment)
            store->setPendingAttachmentIDs({attach(u"letter.txt"_qs)});
        AssistantChatResearchContextViewModel panel(*store);
        ViewHarness harness;
        QQuickItem* view = load(harness, "AssistantChatResearchContextView", &panel, 484, state.withAttachment ? 110 : 150);
        ASSERT_NE(view, nullptr) << harness.warnings().join(u'\n').toStdString();
        EXPECT_EQ(view->objectName(), u"assistant.research.context"_qs);
        // Compared with the model's own text and not a literal, since the same test runs in three
        // languages.
        EXPECT_EQ(findNamed(view, u"assistant.research.scope"_qs)->property("text").toString(), panel.scopeText());
        EXPECT_EQ(findNamed(view, u"taskMenuButton"_qs)->isVisible(), !state.withAttachment);
        // Of the three states only the analysing one has a collection, so its mode can stand for
        // "has a collection" here.
        EXPECT_EQ(findNamed(view, u"collectionLine"_qs)->isVisible(), state.mode == AssistantResearchMode::analyze);
        finish(harness, QString::fromLatin1(state.name));
        // Tab reaches "Change", the task menu (when offered) and Remove.
        EXPECT_EQ(tabRound(view), state.withAttachment ? 2 : 3);
        if (state.withAttachment) {
            QMetaObject::invokeMethod(findNamed(view, u"removeButton"_qs), "clicked");
            // Checked without pumping, because removing waiting attachments takes effect inside
            // the click and does not go through a change of the chat.
            EXPECT_TRUE(store->pendingAttachmentIDs().empty());
            EXPECT_EQ(selected().researchSourceIDs, std::vector{notes.id});
        } else {
            QSignalSpy chooses(view, SIGNAL(chooseSourcesRequested()));
            QMetaObject::invokeMethod(findNamed(view, u"changeButton"_qs), "clicked");
            EXPECT_EQ(chooses.count(), 1);
            // The task menu opens, and a choice reaches the chat.
            QMetaObject::invokeMethod(findNamed(view, u"taskMenuButton"_qs), "clicked");
            harness.settle();
            // Searched for as a QObject: a Qt Quick Controls menu is a popup, not an item.
            auto* menu = findNamed<QObject>(view, u"taskMenu"_qs);
            ASSERT_NE(menu, nullptr);
            // `opened` becomes true only when the opening transition has finished, hence the
            // settling before it.
            EXPECT_TRUE(menu->property("opened").toBool());
            finish(harness, QString::fromLatin1(state.name) + u"-menu"_qs);
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
            harness.settle();
            // `visible` stays true until the closing transition ends, so it is the stricter sign
            // that the menu has gone.
            EXPECT_FALSE(menu->property("visible").toBool()); // Escape closes the menu
            panel.chooseMode(AssistantChatResearchContextViewModel::Collect);
            EXPECT_EQ(findNamed(view, u"taskName"_qs)->property("text").toString(), panel.taskName());
            // The choice is saved in the background; the next state waits for it.
            ASSERT_TRUE(QM_PUMP_UNTIL(stored().researchMode == AssistantResearchMode::collect));
        }
        // `finish()` looked at the warnings before some of the clicks, so they are checked again
        // for what the clicks caused.
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// Combines 2 themes with 3 languages, so each test of this class runs 6 times.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, ResearchSourcesViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm::test
