// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Clock.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/speechvoice/EspeakEngine.h"
#include "platform/speechvoice/EspeakSpeechSynthesizer.h"
#include "speech/voice/FakeLocalVoice.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/voice/QuillmarshSpeechSynthesizer.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/platform/EspeakJobs.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// The router over the real system voice, which plays into a null output.
class SystemVoiceOverEspeakTest : public ::testing::Test {
protected:
    SystemVoiceOverEspeakTest() { router = routerOver(output); }

    // A router whose system voice plays into `systemOutput`.
    std::unique_ptr<QuillmarshSpeechSynthesizer> routerOver(NullAudioOutput& systemOutput)
    {
        QuillmarshSpeechSynthesizer::Dependencies dependencies;
        dependencies.systemVoice = std::make_unique<EspeakSpeechSynthesizer>(systemOutput, EspeakEngine::shared());
        dependencies.localVoice = std::make_unique<FakeLocalVoice>();
        dependencies.audioOutput = std::make_unique<NullAudioOutput>();
        dependencies.defaults = &defaults;
        // The real voice speaks in real time, and so passes the pause before a
        // waiting text.
        dependencies.clock = &Clock::system();
        dependencies.telemetry = &telemetry;
        return std::make_unique<QuillmarshSpeechSynthesizer>(std::move(dependencies));
    }

    // Plays the output's buffers as they come until `done`.
    void playUntil(const std::function<bool()>& done)
    {
        // Each look at the output plays one buffer out, as a device does.
        const auto playedUntilDone = [&] {
            if (done())
                return true;
            output.completeNext();
            return done();
        };
        ASSERT_TRUE(pumpUntil(playedUntilDone, hangLimit, "the speech reached the point awaited"));
    }

    std::size_t samplesReceived() const
    {
        std::size_t total = 0;
        for (const auto& buffer : output.received())
            total += buffer.size();
        return total;
    }

    InMemoryUserDefaults defaults;
    SpeechTelemetry telemetry;
    NullAudioOutput output;
    std::unique_ptr<QuillmarshSpeechSynthesizer> router;
};

TEST_F(SystemVoiceOverEspeakTest, OfThreeQuickRequestsTheFirstIsCutAndOnlyTheLastFollows)
{
    // 96, 44 and 11 characters, so the log tells which were read.
    const QString first = u"The river ran quietly past the old mill while the miller counted his sacks of grain on the dock."_qs;
    router->speak(first, u"en-US"_qs);
    playUntil([&] { return router->isSpeaking() && samplesReceived() > 0; });
    router->speak(u"The second request is replaced by the third."_qs, u"en-US"_qs);
    router->speak(u"Third text."_qs, u"en-US"_qs);
    playUntil([&] { return loggedLines().contains(u"Speech: speak 11 chars"_qs); });
    playUntil([&] { return !router->isSpeaking() && output.pendingBuffers() == 0; });
    const QString log = loggedLines();
    EXPECT_TRUE(log.contains(u"Speech: speak 96 chars · lang=en-US · voice="_qs));
    EXPECT_FALSE(log.contains(u"Speech: speak 44 chars"_qs));
    EXPECT_GT(samplesReceived(), 0u);
}

TEST_F(SystemVoiceOverEspeakTest, StopSilencesAtOnce)
{
    router->speak(u"The river ran quietly past the old mill, and the miller counted his sacks of grain while the "
                  u"children played on the bank. Nobody noticed the clouds gathering in the west."_qs,
                  u"en-US"_qs);
    playUntil([&] { return router->isSpeaking() && samplesReceived() > 0; });
    router->stop();
    EXPECT_FALSE(router->isSpeaking());
    EXPECT_EQ(router->activeEngine(), std::nullopt);
    EXPECT_EQ(output.pendingBuffers(), 0) << "nothing queued plays on";
    const std::size_t received = output.received().size();
    finishEspeakJobs();
    EXPECT_EQ(output.received().size(), received);
    EXPECT_FALSE(router->isSpeaking());
}

// With no audio output the request ends unheard: the reader is told why, the
// button that started it goes back to "Read aloud", and the next request or
// stop clears the failure.
TEST_F(SystemVoiceOverEspeakTest, WithoutAnAudioOutputTheFailureIsPublishedAndSpeakingEnds)
{
    NullAudioOutput refusing(false);
    const std::unique_ptr<QuillmarshSpeechSynthesizer> unheard = routerOver(refusing);
    QSignalSpy changes(unheard.get(), &SpeechSynthesizerControl::changed);
    unheard->speak(u"Hello there."_qs, u"en-US"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(unheard->state().lastError.has_value()));
    EXPECT_TRUE(unheard->state().lastRequestUnheard);

    const SpeechSynthesizerControl::State state = unheard->state();
    EXPECT_EQ(state.lastError, u"No audio output is available to play the voice."_qs);
    EXPECT_FALSE(state.isSpeaking);
    EXPECT_EQ(state.activeEngine, std::nullopt);
    EXPECT_GT(changes.count(), 0);
    EXPECT_TRUE(refusing.received().empty());

    unheard->stop();
    EXPECT_FALSE(unheard->state().lastRequestUnheard);
}

} // namespace
} // namespace qm::test
