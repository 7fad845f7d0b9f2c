// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/CaptureFixture.h"

#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/transcription/TranscriptionService.h"
#include "services/dictation/DictationTray.h"
#include "services/view/transcribe/ApplicationRelaunch.h"
#include "services/view/transcribe/DictationTrayViewModel.h"
#include "services/view/transcribe/HomeStatusStripModel.h"
#include "services/view/transcribe/LiveCaptionsCardModel.h"
#include "services/view/transcribe/RecordPaneModel.h"
#include "services/view/transcribe/RecordPaneWindow.h"
#include "services/view/transcribe/SystemAudioRecordingCardModel.h"
#include "services/view/transcribe/TranscribeViewModule.h"
#include "speech/view/ReadAloudBarModel.h"
#include "speech/view/SpeechViewModule.h"
#include "support/EventLoop.h"
#include "support/ViewOnBackdrop.h"
#include "support/fakes/FakeDictationControl.h"
#include "support/fakes/FakeLiveCaptionsControl.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"
#include "support/fakes/FakeTranslationJobControl.h"
#include "support/services/TranscriptionDependencies.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace qm {
namespace {

struct NoRelaunch final : ApplicationRelaunch {
    void relaunch() override {}
};
struct NoWindow final : RecordPaneWindow {
    void openAppAudioPicker() override {}
    void showLibrary() override {}
    void openLibraryItem(const QUuid&) override {}
};

using test::keepPicture;

// Every view of the recording slice, in each state that draws differently.
// Parameters: the theme and the interface language.
class RecordingViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    void SetUp() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language()));
    }
    void TearDown() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }
    const char* theme() const { return std::get<0>(GetParam()); }
    const char* language() const { return std::get<1>(GetParam()); }

    // Loads one view, fails on any warning and keeps its picture.
    void check(const char* type, const char* viewModelType, QObject* viewModel, const QString& state,
               int height = 260, const std::function<void(QQuickItem*)>& inspect = {})
    {
        test::ViewHarness harness;
        TranscribeViewModule::prepareEngine(harness.engine(), &harness.appearance());
        SpeechViewModule::registerTypes();
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(theme()));
        const QByteArray source = test::viewOnBackdrop(type, viewModelType, {860, height}, 16,
                                                       {u"Quillmarsh.Transcribe"_qs, u"Quillmarsh.Speech"_qs});
        QQuickItem* item = harness.loadSource(source,
                                              {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}});
        ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
        harness.settle();
        // The read-aloud bar fades in: drawn once it is fully there.
        if (QQuickItem* bar = test::findNamed(item, QStringLiteral("readAloudBar")))
            EXPECT_TRUE(QM_PUMP_UNTIL(bar->opacity() == 1.0));
        EXPECT_TRUE(harness.warnings().isEmpty()) << type << ": " << harness.warnings().join(u'\n').toStdString();
        if (inspect)
            inspect(item);
        keepPicture(harness.grab(), QStringLiteral("%1-%2-%3-%4").arg(QLatin1String(type), state,
                                                                     QLatin1String(theme()), QLatin1String(language())));
    }

    test::CaptureFixture capture;
    test::FakeDictationControl dictation;
    test::FakeTranslationJobControl translation;
    test::FakeLiveCaptionsControl captions;
    TranscriptionService transcription{test::transcriptionDependencies()};
    InMemoryUserDefaults defaults;
    NoRelaunch relaunch;
    NoWindow window;
};

TEST_P(RecordingViewsTest, TheHomeStripAndTheRecordingCardLoadWithEveryPart)
{
    HomeStatusStripModel strip(dictation, capture.capture, translation, relaunch, defaults);
    dictation.setPermissions(true, false);
    translation.published.lastSummary = QStringLiteral("Translated 2 of 3 files.");
    translation.published.canResume = true;
    translation.publish();
    capture.startRecording();
    check("HomeStatusStrip", "HomeStatusStripModel", &strip, QStringLiteral("all"), 360);
    dictation.setPermissions(true, true);
    translation.published.lastRunFailed = true;
    translation.publish();
    check("HomeStatusStrip", "HomeStatusStripModel", &strip, QStringLiteral("granted-failed"), 360);
    check("SystemAudioRecordingCard", "SystemAudioRecordingCardModel", strip.recordingCard(), QStringLiteral("rec"),
          120);
}

TEST_P(RecordingViewsTest, TheRecordPaneLoadsIdleRecordingAndCapturing)
{
    RecordPaneModel pane({&dictation, &capture.capture, &transcription.status(), &defaults, &window});
    check("RecordPane", "RecordPaneModel", &pane, QStringLiteral("idle"), 720);

    dictation.message = QStringLiteral("Microphone access is blocked for this application.");
    dictation.set(DictationControl::State::permissionNeeded);
    transcription.setProgressNote(QStringLiteral("Transcribing…"));
    capture.startRecording();
    capture.capture.discard();
    ASSERT_TRUE(QM_PUMP_UNTIL(!capture.capture.isRecording()));
    check("RecordPane", "RecordPaneModel", &pane, QStringLiteral("notice-note"), 720);

    dictation.set(DictationControl::State::listening, 0.12F);
    capture.startRecording();
    check("RecordPane", "RecordPaneModel", &pane, QStringLiteral("recording"), 720);
    dictation.set(DictationControl::State::transcribing);
    check("RecordPane", "RecordPaneModel", &pane, QStringLiteral("transcribing"), 720);
}

TEST_P(RecordingViewsTest, TheDictationTrayLoadsEmptyCollapsedExpandedAndAsking)
{
    DictationTray tray(defaults);
    RecordPaneModel::Environment environment{&dictation, &capture.capture, &transcription.status(), &defaults, &window};
    environment.tray = &tray;
    RecordPaneModel pane(environment);
    const auto trayShown = [](bool expected, const QStringList& texts) {
        return [expected, texts](QQuickItem* item) {
            QQuickItem* spot = test::findNamed(item, QStringLiteral("dictationTraySpot"));
            ASSERT_NE(spot, nullptr);
            EXPECT_EQ(spot->isVisible(), expected);
            for (const QString& text : texts)
                EXPECT_THAT(test::shownTexts(spot), ::testing::Contains(text));
        };
    };
    check("RecordPane", "RecordPaneModel", &pane, QStringLiteral("empty-tray"), 720, trayShown(false, {}));
    tray.add(QStringLiteral("Remind me to send the draft to Marta before the Thursday review."));
    tray.add(QStringLiteral("The quarterly figures go in the second table,\nthe forecast in the third."));
    check("RecordPane", "RecordPaneModel", &pane, QStringLiteral("tray-collapsed"), 720,
          trayShown(true, {QStringLiteral("· 2")}));
    pane.tray()->setExpanded(true);
    check("RecordPane", "RecordPaneModel", &pane, QStringLiteral("tray-expanded"), 720);
    pane.tray()->askDelete(0);
    check("DictationTrayView", "DictationTrayViewModel", pane.tray(), QStringLiteral("asking-delete"), 420);
    pane.tray()->cancelDelete();
    pane.tray()->askClear();
    check("DictationTrayView", "DictationTrayViewModel", pane.tray(), QStringLiteral("asking-clear"), 420);
}

TEST_P(RecordingViewsTest, TheReadAloudBarAndTheCaptionsCardLoad)
{
    ReadAloudBarModel bar(nullptr, defaults);
    check("ReadAloudBar", "ReadAloudBarModel", &bar, QStringLiteral("speaking"), 100);
    test::FakeSpeechSynthesizerControl speech;
    SpeechSynthesizerControl::State unheard;
    unheard.lastError = QStringLiteral("No audio output is available to play the voice.");
    unheard.lastRequestUnheard = true;
    speech.publish(unheard);
    ReadAloudBarModel failedBar(&speech, defaults);
    check("ReadAloudBar", "ReadAloudBarModel", &failedBar, QStringLiteral("unheard"), 100);

    LiveCaptionsCardModel card(captions, defaults);
    check("LiveCaptionsCard", "LiveCaptionsCardModel", &card, QStringLiteral("off"), 220);
    captions.running = true;
    captions.caption = QStringLiteral("so the second speaker said the meeting moves to Thursday");
    captions.error = QStringLiteral("Microphone could not be started. Check microphone access and try again.");
    emit captions.changed();
    check("LiveCaptionsCard", "LiveCaptionsCardModel", &card, QStringLiteral("on-error"), 260);
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, RecordingViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm
