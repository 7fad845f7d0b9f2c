// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/SystemAudioCaptureWiring.h"

#include "services/FakeSystemAudioSource.h"
#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

// The start-up step reaches the real controller over the real sound-server
// layer; the test points it at a server that does not exist.
TEST(SystemAudioCaptureWiringTest, TheStartUpStepBringsUpTheSharedControllerWhichSaysWhenNoServerRuns)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/quillmarsh-no-server");
    AppContext context;
    EXPECT_FALSE(context.systemAudio->isPartOfBuild());
    wireSystemAudioCapture(context);
    ASSERT_TRUE(context.systemAudio->isPartOfBuild());
    context.systemAudio->attach();

    SystemAudioCaptureController& controller = SystemAudioCaptureController::shared();
    bool finished = false;
    controller.toggleAllSystemAudio([&] { finished = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(finished));
    EXPECT_FALSE(controller.isRecording());
    EXPECT_TRUE(controller.noteIsFailure());
    EXPECT_EQ(controller.note(), QStringLiteral("The sound server is not running, so this computer's sound cannot be "
                                                "heard. Start the desktop's sound service, then try again."));
    EXPECT_THAT(test::loggedLines().toStdString(),
                testing::HasSubstr("System audio capture failed: The sound server is not running, so system audio "
                                   "cannot be recorded."));
}

// The capture the start-up step set up records into the shared transcription
// service, which turns real English speech into a library item through the
// system speech engine.
TEST(SystemAudioCaptureWiringTest, TheCaptureControllerTranscribesThroughTheSharedService)
{
    AppContext context;
    wireSystemAudioCapture(context);
    context.systemAudio->attach();
    TranscriptionControl* transcriber = SystemAudioCaptureController::shared().transcriber();
    ASSERT_EQ(transcriber, static_cast<TranscriptionControl*>(&TranscriptionService::shared()));

    SettingsKeys::languageRaw.write(UserDefaults::standard(), QStringLiteral("en"));
    auto source = std::make_shared<test::FakeSystemAudioSource>();
    source->setClients({{QStringLiteral("org.example.Player"), QStringLiteral("Player"), {}, true}});
    SystemAudioCaptureController controller(source);
    controller.setTranscriber(transcriber);
    const std::size_t before = HistoryStore::shared().items().size();

    bool started = false;
    controller.toggleAllSystemAudio([&] { started = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(started));
    std::vector<float> speech = loadAudioSamples(
        QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0870.wav"));
    source->deliver(speech.data(), int(speech.size()), {16'000, 1});
    bool finished = false;
    controller.toggleAllSystemAudio([&] { finished = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(finished, std::chrono::seconds(60)));

    EXPECT_EQ(controller.note(), QStringLiteral("All system audio transcription saved to the Library."));
    // The saved transcript reaches the library through the main thread.
    EXPECT_TRUE(QM_PUMP_UNTIL(HistoryStore::shared().items().size() > before));
    test::drainMainThread();
    EXPECT_TRUE(TranscriptionService::shared().latestTranscript().contains(QStringLiteral("power")));
    EXPECT_EQ(HistoryStore::shared().items().size(), before + 1);
}

} // namespace
} // namespace qm
