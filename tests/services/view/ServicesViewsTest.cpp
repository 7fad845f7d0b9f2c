// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/FakeChannelBatchController.h"
#include "services/FakeSystemAudioSource.h"
#include "services/ScriptedVideoWork.h"
#include "base/Clock.h"
#include "services/view/DownloadOptionsSheetModel.h"
#include "services/view/DownloadedResultCardModel.h"
#include "support/fakes/FakeFileManager.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "library/HistoryStore.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "services/view/AppAudioPickerViewModel.h"
#include "services/view/ServicesViewModule.h"
#include "services/view/TranscriptionQueueViewModel.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

namespace qm {
namespace {

using Kind = BatchItemState::Kind;
using test::FakeChannelBatchController;
using test::FakeSystemAudioSource;

// Loads the audio picker, the transcription queue, the download options sheet and the saved-file
// card into a test window and compares what they show with their view models. Each test sets up
// its fakes first, then the model on top of them, then the harness, and hands the model to the QML
// as its viewModel property. That order matters at the end too: locals are destroyed in reverse,
// so the harness with its view goes before the model the view is bound to. Changes made on the
// model are followed by settle() before the view is read again. Every test runs once per theme and
// keeps pictures named after it.
const QStringList moduleImports{QStringLiteral("Quillmarsh.Services"), QStringLiteral("Quillmarsh.Ui")};

using test::keepPicture;

// One row for each of six states, so a single picture covers them all. The failed row carries an
// error text, which the others leave empty. The ids are new on each call, so two queues never
// share a row.
QList<BatchQueueItem> sampleQueue()
{
    return {
        {QUuid::createUuid(), QStringLiteral("Lecture 1 — Introduction"), BatchItemState::of(Kind::done), {}},
        {QUuid::createUuid(), QStringLiteral("Lecture 2 — Sound and hearing"), BatchItemState::of(Kind::failed),
         QStringLiteral("HTTP Error 403: Forbidden")},
        {QUuid::createUuid(), QStringLiteral("Lecture 3 — Already in the Library"), BatchItemState::of(Kind::skipped), {}},
        {QUuid::createUuid(), QStringLiteral("Lecture 4 — Speech"), BatchItemState::of(Kind::transcribing), {}},
        {QUuid::createUuid(), QStringLiteral("Lecture 5 — Music"), BatchItemState::downloading(0.426), {}},
        {QUuid::createUuid(), QStringLiteral("Lecture 6 — Noise"), BatchItemState::of(Kind::queued), {}},
    };
}

// Places the queue inside a parent, as a host view would. The inner viewModel has to be read
// through the id backdrop: a plain viewModel there would refer to the queue's own property. The
// sizes leave a margin of 20 on every side (20 + 600 + 20 = 640, 20 + 210 + 20 = 250). The
// objectName is what the test looks the queue up by.
const QByteArray queueOnBackdrop = R"(
import QtQuick
import Quillmarsh.Ui
import Quillmarsh.Services

LiquidGlassAppBackground {
    id: backdrop
    required property TranscriptionQueueViewModel viewModel
    width: 640
    height: 250
    QuillmarshTranscriptionQueueView {
        objectName: "queue"
        x: 20
        y: 20
        width: 600
        height: 210
        viewModel: backdrop.viewModel
    }
}
)";

// The parameter is the theme's name. It serves both as the stored setting and as the ending of the
// picture names.
class ServicesViewsTest : public ::testing::TestWithParam<const char*> {
protected:
    QString theme() const { return QString::fromLatin1(GetParam()); }

    // Has to run before the view is loaded, so that the engine knows the module and the theme is
    // already stored when the QML is built.
    void prepare(test::ViewHarness& harness)
    {
        ServicesViewModule::prepareEngine(harness.engine());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    }
};

TEST_P(ServicesViewsTest, ThePickerListsTheProgramsAndFiltersThem)
{
    auto source = std::make_shared<FakeSystemAudioSource>();
    source->setClients({
        {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), QStringLiteral("firefox"), true},
        {QStringLiteral("com.example.Meet"), QStringLiteral("Meetings"), {}, true},
        {QStringLiteral("org.videolan.vlc"), QStringLiteral("VLC media player"), {}, true},
    });
    SystemAudioCaptureController controller(source);
    AppAudioPickerViewModel model(controller);
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* item = harness.load(QStringLiteral("AppAudioPickerView"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}}, moduleImports);
    // Without a view the lookups below would dereference null, so the test ends here and prints
    // the collected QML warnings as the reason.
    ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(model.apps()->rowCount(), 3); // read when shown
    keepPicture(harness.grab(), QStringLiteral("app-audio-picker-") + theme());

    // The query is in capitals and matches no display name, so the one hit has to come from the
    // identifier, compared without regard to case: "ORG.VIDEO" finds org.videolan.vlc but not
    // org.mozilla.firefox.
    model.setQuery(QStringLiteral("ORG.VIDEO"));
    harness.settle();
    auto* list = item->findChild<QQuickItem*>(QStringLiteral("appList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 1);
    auto* field = item->findChild<QQuickItem*>(QStringLiteral("searchField"));
    ASSERT_NE(field, nullptr);
    // The query was set on the model, not typed, so this checks the way from model to field, and
    // that the text keeps its capitals.
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("ORG.VIDEO"));

    keepPicture(harness.grab(), QStringLiteral("app-audio-picker-search-") + theme());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(ServicesViewsTest, TheQueueDrawsEachStateAndHidesWhenEmpty)
{
    struct Case {
        const char* name;
        bool running;
        bool withFolder;
        bool empty;
    };
    // The folder varies only among the ended batches, since the library button is not on show
    // while a batch runs.
    const Case cases[] = {
        {"running", true, false, false},
        {"ended-no-folder", false, false, false},
        {"ended-with-folder", false, true, false},
        {"empty", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything is built anew for each case. The fields are set directly because no model is
        // listening yet; it reads them when it is made.
        FakeChannelBatchController batch;
        batch.running = c.running;
        batch.channel = QStringLiteral("Physics lectures");
        batch.items = c.empty ? QList<BatchQueueItem>{} : sampleQueue();
        if (c.withFolder)
            batch.folder = QUuid::createUuid();
        HistoryStore history;
        TranscriptionQueueViewModel model(batch, history, true);
        test::ViewHarness harness;
        prepare(harness);
        // The queue is embedded in other views: here on the window backdrop, at a panel's width.
        QQuickItem* root = harness.loadSource(queueOnBackdrop, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        auto* item = root->findChild<QQuickItem*>(QStringLiteral("queue"));
        ASSERT_NE(item, nullptr);
        harness.settle();
        keepPicture(harness.grab(), QStringLiteral("transcription-queue-") + QString::fromLatin1(c.name) +
                                        QLatin1Char('-') + theme());

        EXPECT_EQ(item->isVisible(), !c.empty);
        // A missing child counts as not visible, the same as a hidden one. isVisible() is also
        // false when a parent is hidden.
        const auto visible = [&](const char* name) {
            auto* child = item->findChild<QQuickItem*>(QString::fromLatin1(name));
            return child != nullptr && child->isVisible();
        };
        // A hidden queue hides its buttons with it, so there is nothing more to compare.
        if (c.empty)
            continue;
        // A running batch can only be stopped; an ended one offers the other three. Retry appears
        // here because sampleQueue() holds a failed row.
        EXPECT_EQ(visible("stopButton"), c.running);
        EXPECT_EQ(visible("retryButton"), !c.running);
        EXPECT_EQ(visible("openLibraryButton"), !c.running);
        EXPECT_EQ(visible("clearButton"), !c.running);
        auto* open = item->findChild<QQuickItem*>(QStringLiteral("openLibraryButton"));
        ASSERT_NE(open, nullptr);
        // Visible and enabled are separate: without a folder the button stays in view but is
        // switched off.
        EXPECT_EQ(open->isEnabled(), c.withFolder);
        // Resting on the button shows why it is off, even though it takes no hover itself.
        if (!c.running) {
            // The tip is not below the button in the object tree, so the search starts two parents
            // up.
            QObject* tip = open->parentItem()->parentItem()->findChild<QObject*>(QStringLiteral("helpTip"));
            ASSERT_NE(tip, nullptr);
            const QPoint centre = open->mapToScene(QPointF(open->width() / 2, open->height() / 2)).toPoint();
            // Two moves, the first 2 px short of the centre, let the window see the pointer travel
            // within the button instead of arriving in a single jump.
            QTest::mouseMove(&harness.window(), centre - QPoint(2, 2));
            QTest::mouseMove(&harness.window(), centre);
            // The tip need not appear at once, so events are processed until it does.
            EXPECT_TRUE(QM_PUMP_UNTIL(tip->property("visible").toBool()));
            EXPECT_EQ(tip->property("text").toString(), c.withFolder
                          ? QStringLiteral("Show this batch's transcripts in the Library")
                          : QStringLiteral("No transcript from this batch is in the Library yet"));
        }
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

TEST_P(ServicesViewsTest, TheOptionsSheetListsVideoThenSoundAndReportsThePick)
{
    using MediaDownloader::VideoFormat;
    using Kind = VideoFormat::Kind;
    // Stays empty until the callback runs, so a click that reaches no row fails the comparison
    // with the M4A id.
    std::optional<QString> picked;
    // Three video and three sound formats. 720p has no size, so a row without one is drawn as
    // well.
    DownloadOptionsSheetModel model(
        QStringLiteral("A long talk about rivers, deltas and the sea, recorded at the coast"),
        {{-1, QStringLiteral("Best available"), Kind::video, 52'000'000},
         {1080, QStringLiteral("1080p"), Kind::video, 48'000'000},
         {720, QStringLiteral("720p"), Kind::video, std::nullopt},
         {0, QStringLiteral("M4A"), Kind::audioM4A, 3'400'000},
         {0, QStringLiteral("Opus 129 kbps"), Kind::audioOriginal, 3'100'000},
         {0, QStringLiteral("WAV"), Kind::audioWAV, 21'000'000}},
        [&](const VideoFormat& format) { picked = format.id(); }, {});
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* item = harness.load(QStringLiteral("DownloadOptionsSheet"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}}, moduleImports);
    ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    harness.settle();
    keepPicture(harness.grab(), QStringLiteral("download-options-") + theme());
    auto* note = item->findChild<QQuickItem*>(QStringLiteral("noVideoNote"));
    ASSERT_NE(note, nullptr);
    // The list holds video formats, so the note about having none must stay hidden.
    EXPECT_FALSE(note->isVisible());

    // A real click on a row's title picks that row's format.
    QQuickItem* m4aTitle = test::findShowing(item, QStringLiteral("M4A — plays anywhere"));
    ASSERT_NE(m4aTitle, nullptr);
    // The click goes to the window at the title's centre in scene coordinates, so it passes
    // through normal hit testing and does not call the row directly.
    QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier,
                      m4aTitle->mapToScene({m4aTitle->width() / 2, m4aTitle->height() / 2}).toPoint());
    harness.settle();
    // The expected id is taken from an equal format built here. The three sound formats all have 0
    // as their first field, which alone could not tell them apart.
    const VideoFormat m4a{0, QStringLiteral("M4A"), Kind::audioM4A, 3'400'000};
    EXPECT_EQ(picked, m4a.id());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(ServicesViewsTest, TheSavedFileCardShowsTheSavedAndTheTrashedState)
{
    test::ScriptedVideoWork work;
    FakeFileManager files;
    ManualClock clock;
    // The controller's environment and the card's model get the same file manager, so both see the
    // same saved file and its later removal.
    VideoDownloadController controller(work.environment(&files, &clock));
    DownloadedResultCardModel model(controller, &files);
    // The card needs a finished download to show, so this must succeed before the view is loaded.
    ASSERT_EQ(test::downloadAndWait(controller), VideoDownloadOutcome::done);
    test::ViewHarness harness;
    prepare(harness);
    // The same kind of wrapper as for the queue, but no height is given, so the card keeps its
    // own.
    QQuickItem* item = harness.loadSource(R"(
import QtQuick
import Quillmarsh.Ui
import Quillmarsh.Services

LiquidGlassAppBackground {
    id: backdrop
    required property DownloadedResultCardModel viewModel
    width: 520
    height: 120
    DownloadedResultCard {
        objectName: "card"
        x: 20
        y: 20
        width: 480
        viewModel: backdrop.viewModel
    }
}
)", {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
    ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    harness.settle();
    keepPicture(harness.grab(), QStringLiteral("downloaded-card-saved-") + theme());
    auto* show = item->findChild<QQuickItem*>(QStringLiteral("showButton"));
    auto* undo = item->findChild<QQuickItem*>(QStringLiteral("undoButton"));
    ASSERT_TRUE(show && undo);
    EXPECT_TRUE(show->isVisible());
    EXPECT_FALSE(undo->isVisible());

    // The view is not reloaded: both buttons exist from the start, and the pointers found above
    // stay in use while the visibility swaps.
    model.confirmDelete();
    harness.settle();
    keepPicture(harness.grab(), QStringLiteral("downloaded-card-trashed-") + theme());
    EXPECT_FALSE(show->isVisible());
    EXPECT_TRUE(undo->isVisible());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Two values, so each test above runs twice, once dark and once light.
INSTANTIATE_TEST_SUITE_P(Themes, ServicesViewsTest, ::testing::Values("dark", "light"));

} // namespace
} // namespace qm
