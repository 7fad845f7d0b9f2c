// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/VoiceTriggerController.h"

#include "core/roles/AskBarControl.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/SystemAudioError.h"
#include "platform/desktop/InMemorySystemSounds.h"
#include "services/dictation/FakeMicrophoneSource.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <gtest/gtest.h>

#include <atomic>

namespace qm {
namespace {

using Sound = SystemSounds::Sound;

struct RecordingAskBar final : AskBarControl {
    bool isInstalled() override { return true; }
    void setInstalled(bool) override {}
    bool reloadHotkey() override { return true; }
    void unregisterHotkey() override {}
    bool showPanel() override { return true; }
    void closePanel() override {}
    void resetViewModel() override {}
    bool pausedMedia() override { return false; }
    void setPausedMedia(bool) override {}
    bool askQuestion(const QString& question) override
    {
        asked.append(question);
        return true;
    }
    QStringList asked;
};

constexpr MicrophoneSource::Format mono16k{16'000, 1};

TEST(WakeWordTest, MatchesOnlyWholeWords)
{
    struct Case {
        const char* text;
        const char* word;
        bool matches;
    };
    const Case cases[] = {
        {"hey quillmarsh, what time is it", "quillmarsh", true},
        {"quillmarshes", "quillmarsh", false},
        {"myquillmarsh", "quillmarsh", false},
        {"quillmarsh!", "quillmarsh", true},
        {"ok quill marsh", "quill marsh", true},
        {"quill marshland", "quill marsh", false},
        {"quillmarshes and then quillmarsh", "quillmarsh", true},
        {"квиллмарш, привет", "квиллмарш", true},
        {"anything", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoiceTriggerController::containsWakeWord(QString::fromUtf8(c.text), QString::fromUtf8(c.word)), c.matches)
            << c.text;
}

struct VoiceTriggerTest : ::testing::Test {
    VoiceTriggerTest()
    {
        microphone->devices = {{1, QStringLiteral("Mic"), QStringLiteral("mic")}};
        microphone->defaultUid = QStringLiteral("mic");
        VoiceTriggerController::Dependencies deps;
        deps.microphone = microphone;
        deps.defaults = &defaults;
        deps.transcription = transcription;
        deps.askBar = [this]() -> AskBarControl& { return askBar; };
        deps.sounds = sounds;
        deps.readiness.whisperReady = [this] { return ready.load(); };
        trigger = std::make_unique<VoiceTriggerController>(std::move(deps));
        trigger->start();
    }

    void startAndWait() { ASSERT_TRUE(QM_PUMP_UNTIL(microphone->isRunning())); }

    // One 3 s step: speech (a loud tone with pauses) or silence, then the tick.
    void step(bool voiced, const QString& heard = {})
    {
        transcription->text = heard;
        if (voiced) {
            for (int i = 0; i < 3; ++i) {
                microphone->deliverTone(0.5, mono16k, 0.6f);
                microphone->deliverTone(0.5, mono16k, 0.0f);
            }
        } else {
            microphone->deliverTone(3.0, mono16k, 0.0f);
        }
        trigger->tick();
        ASSERT_TRUE(QM_PUMP_UNTIL(!trigger->isTicking()));
    }

    InMemoryUserDefaults defaults;
    std::shared_ptr<test::FakeMicrophoneSource> microphone = std::make_shared<test::FakeMicrophoneSource>();
    std::shared_ptr<test::FakeTranscriptionControl> transcription = std::make_shared<test::FakeTranscriptionControl>();
    std::shared_ptr<InMemorySystemSounds> sounds = std::make_shared<InMemorySystemSounds>();
    RecordingAskBar askBar;
    std::atomic<bool> ready{true};
    std::unique_ptr<VoiceTriggerController> trigger;
};

TEST_F(VoiceTriggerTest, AWakeWordThenTwoVoicedStepsAskTheQuestion)
{
    startAndWait();
    EXPECT_EQ(trigger->status(), QStringLiteral("Listening for wake word"));
    step(true, QStringLiteral("Hey quillmarsh, what time is it"));
    EXPECT_EQ(sounds->played, std::vector<Sound>{Sound::heard});
    EXPECT_EQ(trigger->lastHeardWord(), std::optional<QString>(QStringLiteral("quillmarsh")));
    EXPECT_EQ(trigger->captureCountdown(), 6);

    step(false); // a quiet step does not count
    EXPECT_EQ(trigger->captureCountdown(), 6);
    step(true);
    EXPECT_EQ(trigger->status(), QStringLiteral("Capturing question (3 s left)…"));
    step(false);
    step(true, QStringLiteral("  what is the weather like in the mountains this weekend  "));
    EXPECT_EQ(askBar.asked, QStringList{QStringLiteral("what is the weather like in the mountains this weekend")});
    EXPECT_EQ(trigger->status(), QStringLiteral("Asked: what is the weather like in the mountain…"));
    EXPECT_EQ(trigger->captureCountdown(), 0);

    const auto calls = transcription->sampleCalls();
    ASSERT_EQ(calls.size(), 2u) << "the wake step and the question, nothing for quiet steps";
    EXPECT_EQ(calls.back().sourceName, QStringLiteral("Voice trigger"));
    EXPECT_FALSE(calls.back().saveToHistory);
    EXPECT_TRUE(calls.back().quiet);
    EXPECT_EQ(calls.back().language, std::optional<LanguageChoice>(LanguageChoice::auto_));
    EXPECT_NEAR(double(calls.back().sampleCount), 96'000.0, 1'000.0) << "two steps of three seconds";
}

TEST_F(VoiceTriggerTest, ALongerWordOrAnotherWordDoesNotTrigger)
{
    startAndWait();
    step(true, QStringLiteral("quillmarshes are birds"));
    step(true, QStringLiteral("myquillmarsh"));
    EXPECT_TRUE(sounds->played.empty());
    EXPECT_EQ(trigger->captureCountdown(), 0);
    EXPECT_EQ(transcription->sampleCalls().size(), 2u);
}

TEST_F(VoiceTriggerTest, AnHourWithoutAReadyEngineKeepsAtMostSixSeconds)
{
    ready = false;
    defaults.setString(QStringLiteral("transcribe.engine"), QStringLiteral("qwen3asr"));
    startAndWait();
    for (int i = 0; i < 1200; ++i) { // 1,200 steps of 3 s
        microphone->deliverTone(3.0, mono16k, 0.3f, 16'000);
        trigger->tick();
        ASSERT_LE(trigger->backlogSize(), VoiceTriggerController::backlogLimit);
    }
    EXPECT_EQ(trigger->backlogSize(), VoiceTriggerController::backlogLimit);
    EXPECT_TRUE(transcription->sampleCalls().empty());

    ready = true;
    step(true, QStringLiteral("quillmarsh"));
    ASSERT_EQ(transcription->sampleCalls().size(), 1u);
    EXPECT_EQ(transcription->sampleCalls().front().sampleCount, VoiceTriggerController::backlogLimit)
        << "the first ready step transcribes the last six seconds only";
}

TEST_F(VoiceTriggerTest, StopDropsTheQuestionAndAStartWhileActiveDoesNothing)
{
    startAndWait();
    trigger->start();
    EXPECT_EQ(microphone->starts(), 1);
    step(true, QStringLiteral("quill marsh"));
    EXPECT_EQ(trigger->captureCountdown(), 6);
    trigger->stop();
    EXPECT_EQ(trigger->status(), QStringLiteral("Off"));
    EXPECT_EQ(trigger->captureCountdown(), 0);
    EXPECT_EQ(trigger->lastHeardWord(), std::optional<QString>(QStringLiteral("quill marsh")));
}

TEST_F(VoiceTriggerTest, AMicrophoneThatWentAwayIsStartedAgainOrStopsTheTrigger)
{
    startAndWait();
    microphone->stopUnexpectedly();
    test::drainMainThread();
    trigger->tick();
    ASSERT_TRUE(QM_PUMP_UNTIL(microphone->starts() == 2 && microphone->isRunning()));
    EXPECT_TRUE(trigger->isActive());

    microphone->stopUnexpectedly();
    microphone->failure = SystemAudioError(SystemAudioError::streamFailed, QStringLiteral("No microphone available."));
    test::drainMainThread();
    trigger->tick();
    ASSERT_TRUE(QM_PUMP_UNTIL(!trigger->isActive()));
    EXPECT_EQ(trigger->status(), QStringLiteral("Chosen microphone — unavailable"));
}

// The sound server's refusal is no fault of the chosen microphone: its code
// names the cause, whatever the server's words; a microphone's own failure
// keeps the plain fallback.
TEST_F(VoiceTriggerTest, AMicrophoneThatCannotStartNamesTheSoundServerByItsCode)
{
    startAndWait();
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        const struct {
            const char* name;
            SystemAudioError failure;
            QString status;
        } cases[] = {
            {"no sound server", SystemAudioError(SystemAudioError::soundServerUnreachable, QStringLiteral("Connection refused")),
             failureCauseText(FailureCause::noSoundServer)},
            {"no microphone", SystemAudioError(SystemAudioError::streamFailed, QStringLiteral("No microphone available.")),
             localized(QStringLiteral("Chosen microphone — unavailable"))},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + " · " + c.name);
            trigger->stop();
            microphone->failure = c.failure;
            trigger->start();
            ASSERT_TRUE(QM_PUMP_UNTIL(!trigger->isActive()));
            EXPECT_EQ(trigger->status(), c.status);
        }
    }
}

} // namespace
} // namespace qm
