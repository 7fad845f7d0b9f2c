// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaneFixture.h"
#include "core/SettingsSectionRequest.h"
#include "core/settings/SettingsKeys.h"
#include "harness/LayoutFaults.h"
#include "harness/ViewHarness.h"
#include "services/view/transcribe/JobSetupSheetModel.h"
#include "services/view/transcribe/LastJobCardModel.h"
#include "services/view/transcribe/RecentHistoryStripModel.h"
#include "services/view/transcribe/TranscribePaneModel.h"
#include "services/view/transcribe/TranscribeViewModule.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"
#include "support/fakes/FakeJobSheetWindow.h"
#include "support/fakes/FakeSpeakerPreparation.h"
#include "support/fakes/FakeSpeechModelDownload.h"
#include "support/fakes/FakeSpeechModelInventory.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <functional>
#include <tuple>

namespace qm {
namespace {

const QStringList imports{u"Quillmarsh.Transcribe"_qs, u"Quillmarsh.Ui"_qs};

using test::keepPicture;

// Everything the section's views draw: the pane over the fixture and the job
// sheet over a staged job. Declared before the harness, so it outlives the views.
struct Views {
    test::PaneFixture fixture;
    TranscribePaneModel pane{fixture.environment(), fixture.window};
    test::FakeJobSheetWindow sheetWindow;
    test::FakeSpeechModelInventory inventory;
    test::FakeSpeakerPreparation speakers;
    test::FakeAdaptiveSetupControl setup;
    test::FakeSpeechModelDownload download;
    JobSetupSheetModel sheet{sheetWindow, fixture.defaults, inventory, speakers, setup, download};
};

// One picture: the view, its size, and the state it is put in before it is drawn.
struct ViewCase {
    const char* name;
    const char* type;
    QSize size;
    std::function<void(Views&)> apply;
};

// This build's engines: the English system recogniser only, and speaker
// detection that runs here (its models not installed) or not.
AdaptiveSetupControl::State englishSystemOnly(bool speakerDetectionRuns)
{
    AdaptiveSetupControl::State state;
    state.speechLanguages.isKnown = true;
    state.speechLanguages.installed = {LanguageChoice::en};
    state.speechLanguages.automaticLanguage = LanguageChoice::en;
    state.speechLanguages.speakerDetectionRuns = speakerDetectionRuns;
    return state;
}

// The English system recogniser, and a Whisper model that runs here to download.
AdaptiveSetupControl::State englishWithWhisperToDownload()
{
    AdaptiveSetupControl::State state = englishSystemOnly(false);
    state.speechLanguages.downloadModelName = u"Whisper Small · 216 MB"_qs;
    state.speechLanguages.downloadModel = u"openai_whisper-small_216MB"_qs;
    state.speechLanguages.languagesADownloadAdds = 16;
    return state;
}

const ViewCase viewCases[] = {
    {"pane-idle", "TranscribePane", {900, 760}, [](Views&) {}},
    {"pane-running-batch-results", "TranscribePane", {900, 900},
     [](Views& v) {
         v.fixture.window.setUrlInput(u"https://video.example/watch?v=1"_qs);
         v.fixture.channelBatch.update([](test::FakeChannelBatchController& batch) {
             BatchQueueItem item;
             item.title = u"Episode 1"_qs;
             batch.items = {item};
             batch.channel = u"Marsh Radio"_qs;
         });
         static_cast<void>(v.fixture.transcription.beginJob());
         for (int i = 0; i < 6; ++i)
             v.fixture.addItem(u"Interview %1.m4a"_qs.arg(i + 1), v.fixture.now.addSecs(-3600 * i), 75.0 * (i + 1),
                               u"en"_qs, HistorySource(i % 4));
     }},
    {"pane-failed-collapsed", "TranscribePane", {900, 760},
     [](Views& v) {
         v.fixture.transcription.setProgressNote(u"Could not read the file"_qs);
         v.fixture.transcription.setLastJobFailed(true);
         RecentHistoryStripModel::collapsedKey.write(v.fixture.defaults, true);
         v.fixture.addItem(u"Lecture.wav"_qs, v.fixture.now);
     }},
    {"job-sheet-files", "JobSetupSheet", {500, 420},
     [](Views& v) { v.sheetWindow.name = u"3 files"_qs; }},
    {"job-sheet-link-speakers", "JobSetupSheet", {500, 520},
     [](Views& v) {
         v.sheetWindow.name = u"https://video.example/watch?v=1"_qs;
         v.sheetWindow.remote = true;
         SettingsKeys::enableDiarization.write(v.fixture.defaults, true);
         SettingsKeys::diarSpeakerCount.write(v.fixture.defaults, 3);
     }},
    {"job-sheet-developer", "JobSetupSheet", {500, 520},
     [](Views& v) {
         SettingsKeys::developerMode.write(v.fixture.defaults, true);
         SettingsKeys::showModelNames.write(v.fixture.defaults, true);
     }},
    // This build: the English system recogniser only, a saved Russian default
    // and speaker detection on from before.
    {"job-sheet-english-engine-russian-saved", "JobSetupSheet", {500, 520},
     [](Views& v) {
         v.setup.publish(englishSystemOnly(false));
         v.sheetWindow.name = u"interview.m4a"_qs;
         SettingsKeys::languageRaw.write(v.fixture.defaults, u"ru"_qs);
         SettingsKeys::enableDiarization.write(v.fixture.defaults, true);
     }},
    // "Auto-detect" with only the English recogniser and a Whisper model to download, then downloading it.
    {"job-sheet-auto-english-only", "JobSetupSheet", {500, 560},
     [](Views& v) {
         v.setup.publish(englishWithWhisperToDownload());
         v.sheetWindow.name = u"entrevista.m4a"_qs;
     }},
    {"job-sheet-auto-downloading", "JobSetupSheet", {500, 580},
     [](Views& v) {
         v.setup.publish(englishWithWhisperToDownload());
         v.sheet.downloadModel();
         v.download.setNote(u"Downloading speech engine (~600 MB, first time only)…"_qs);
     }},
    // Speaker detection runs here but its models are not installed yet.
    {"job-sheet-speaker-models-missing", "JobSetupSheet", {500, 560},
     [](Views& v) {
         v.setup.publish(englishSystemOnly(true));
         v.sheetWindow.name = u"meeting.wav"_qs;
         SettingsKeys::enableDiarization.write(v.fixture.defaults, true);
     }},
};

class TranscribeViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    void TearDown() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }
};

TEST_P(TranscribeViewsTest, EveryViewLoadsWithoutAWarningInEveryState)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language());
    for (const ViewCase& view : viewCases) {
        SCOPED_TRACE(view.name);
        Views views;
        view.apply(views);
        test::drainMainThread();
        QObject* model = QString::fromLatin1(view.type) == u"JobSetupSheet"_qs ? static_cast<QObject*>(&views.sheet)
                                                                                : &views.pane;
        test::ViewHarness harness;
        TranscribeViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        harness.window().resize(view.size);
        QQuickItem* item = harness.load(QString::fromLatin1(view.type),
                                        {{u"viewModel"_qs, QVariant::fromValue(model)}}, imports);
        ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
        item->setSize(view.size);
        harness.window().resize(view.size);
        harness.settle();
        const QImage picture = harness.grab();
        EXPECT_FALSE(picture.isNull());
        keepPicture(picture, u"transcribe-%1-%2-%3"_qs.arg(QString::fromLatin1(view.name), theme(), language()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        // The sheet at its own width: nothing of it is cut off or runs past its edge.
        if (QString::fromLatin1(view.type) == u"JobSetupSheet"_qs) {
            EXPECT_THAT(test::layoutFaults(item), ::testing::IsEmpty());
            // The speakers' note stands under its switch; no tooltip says it
            // again over the sheet.
            const QString speakers = views.sheet.speakerDetectionNotice();
            for (const QObject* tip : item->findChildren<QObject*>(u"helpTip"_qs))
                EXPECT_TRUE(speakers.isEmpty() || tip->property("text").toString() != speakers)
                    << speakers.toStdString();
        }
    }
}

// A link field holding only white space is empty to the row: Clear and
// "Save video only…" stay hidden and Transcribe stays off; real text shows
// them, but for a link to an audio file "Save video only…".
TEST(TranscribeLinkRowView, WhiteSpaceHidesClearAndSave)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    Views views;
    test::ViewHarness harness;
    TranscribeViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* pane = harness.load(u"TranscribePane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&views.pane)}},
                                    imports);
    ASSERT_NE(pane, nullptr);
    QQuickItem* clear = test::findNamed(pane, u"clearButton"_qs);
    QQuickItem* save = test::findNamed(pane, u"saveVideoButton"_qs);
    QQuickItem* transcribe = test::findNamed(pane, u"transcribeButton"_qs);
    ASSERT_TRUE(clear && save && transcribe);

    views.fixture.window.setUrlInput(u"  \n\t "_qs);
    harness.settle();
    EXPECT_FALSE(clear->isVisible());
    EXPECT_FALSE(save->isVisible());
    EXPECT_FALSE(transcribe->isEnabled());

    views.fixture.window.setUrlInput(u"https://video.example/watch?v=1"_qs);
    harness.settle();
    EXPECT_TRUE(clear->isVisible());
    EXPECT_TRUE(save->isVisible());
    EXPECT_TRUE(transcribe->isEnabled());

    // A link to an audio file has no video to save.
    views.fixture.window.setUrlInput(u"https://cdn.example/talk.mp3"_qs);
    harness.settle();
    EXPECT_TRUE(clear->isVisible());
    EXPECT_FALSE(save->isVisible());
    EXPECT_TRUE(transcribe->isEnabled());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The transcribe pane over `views`, in a 900 × 760 window.
QQuickItem* loadPane(test::ViewHarness& harness, Views& views)
{
    TranscribeViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.window().resize(900, 760);
    return harness.load(u"TranscribePane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&views.pane)}}, imports);
}

// Links to settings panes show only once Settings has that pane: today it has
// Models & Quality alone, and every other request landed there. The pane's
// "Settings → Automation" link stays hidden until an automation pane exists,
// and so does the hint whose sentence ends in it ("… set them up in"), which
// would otherwise stop mid-phrase.
TEST(TranscribeSettingsLinksView, TheAutomationHintShowsOnlyOnceSettingsHasItsPane)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    setSettingsSectionAvailable(u"models"_qs);
    const auto shown = [](const QString& name) {
        Views views;
        test::ViewHarness harness;
        QQuickItem* pane = loadPane(harness, views);
        harness.settle();
        QQuickItem* item = pane ? test::findNamed(pane, name) : nullptr;
        return item != nullptr && item->isVisible();
    };
    EXPECT_FALSE(shown(u"automationLink"_qs));
    EXPECT_FALSE(shown(u"automationHint"_qs));
    setSettingsSectionAvailable(u"automation"_qs);
    EXPECT_TRUE(shown(u"automationLink"_qs));
    EXPECT_TRUE(shown(u"automationHint"_qs));
}

// A real press and release of the mouse on the drop zone opens the window's
// open panel, wherever on the card it lands: on its title, on the "Open file
// or folder" label, near its edge.
TEST(TranscribeDropZoneView, AClickAnywhereOnTheCardOpensTheWindowsPanel)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    Views views;
    test::ViewHarness harness;
    QQuickItem* pane = loadPane(harness, views);
    ASSERT_NE(pane, nullptr);
    pane->setSize({900, 760});
    harness.settle();
    QQuickItem* zone = test::findNamed(pane, u"dropZone"_qs);
    QQuickItem* title = test::findShowing(pane, views.pane.dropZoneTitle());
    QQuickItem* label = test::findShowing(pane, views.pane.openFileTitle());
    ASSERT_TRUE(zone && title && label);

    const QPointF points[] = {title->mapToScene({title->width() / 2, title->height() / 2}),
                              label->mapToScene({label->width() / 2, label->height() / 2}),
                              zone->mapToScene({12, 12})};
    for (const QPointF& point : points) {
        SCOPED_TRACE(::testing::Message() << point.x() << "," << point.y());
        views.fixture.window.clearCalls();
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
        harness.settle();
        EXPECT_EQ(views.fixture.window.calls(), QStringList{u"window.chooseFilesToTranscribe"_qs});
    }
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, TranscribeViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm
