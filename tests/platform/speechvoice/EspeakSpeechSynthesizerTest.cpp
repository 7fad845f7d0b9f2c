// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/NullAudioOutput.h"
#include "platform/speechvoice/EspeakSpeechSynthesizer.h"
#include "support/EventLoop.h"
#include "support/platform/EspeakJobs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <string>

namespace qm {
namespace {

const QString shortText = QStringLiteral("Hello there.");
// Has to be long enough that a stop after four buffers still falls in the first half of its sound,
// which the word-stop test checks.
const QString longText = QStringLiteral(
    "The river ran quietly past the old mill, and the miller counted his sacks of grain "
    "while the children played on the bank. Nobody noticed the clouds gathering in the west.");

// Counts samples and not buffers, so the sum can be compared with the size of a whole synthesized
// text.
std::int64_t samplesIn(const NullAudioOutput& output)
{
    std::int64_t total = 0;
    for (const auto& buffer : output.received())
        total += std::int64_t(buffer.size());
    return total;
}

// Records each callback with how much sound the output had received by then.
class RecordingDelegate final : public SystemSpeechSynthesizer::Delegate {
public:
    explicit RecordingDelegate(const NullAudioOutput& output) : m_output(output) {}

    void didStart() override { record("start"); }
    void didFinish() override { record("finish"); }
    void didCancel() override { record("cancel"); }
    void didFailToPlay() override { record("unplayable"); }

    // The two lists grow together: samplesAtEvent[i] is the amount of sound received when
    // events[i] was reported.
    std::vector<std::string> events;
    std::vector<std::int64_t> samplesAtEvent;

private:
    void record(const char* event)
    {
        events.emplace_back(event);
        samplesAtEvent.push_back(samplesIn(m_output));
    }

    const NullAudioOutput& m_output;
};

class EspeakSpeechSynthesizerTest : public ::testing::Test {
protected:
    EspeakSpeechSynthesizerTest() { synthesizer.setDelegate(&delegate); }

    // Runs the main thread's event loop until `done`, completing one buffer
    // whenever `play` is set and the output holds one. The output must never
    // hold more than the synthesizer's look-ahead.
    void runUntil(const std::function<bool()>& done, bool play = true)
    {
        // Each look at the output plays one buffer out, as a device does.
        const auto playedUntilDone = [&] {
            // Checked before a buffer is completed, so a condition that already holds plays
            // nothing further, and again afterwards, because completing a buffer may be what
            // fulfils it. The pending count is taken in between, while the output is at its
            // fullest.
            if (done())
                return true;
            maxPending = std::max(maxPending, output.pendingBuffers());
            if (play)
                output.completeNext();
            return done();
        };
        // A failed ASSERT leaves only this function. The calling test goes on to its own checks
        // after a timeout.
        ASSERT_TRUE(test::pumpUntil(playedUntilDone, test::hangLimit, "the speech reached the point awaited"));
    }

    std::size_t eventCount(const std::string& name) const
    {
        return std::size_t(std::count(delegate.events.begin(), delegate.events.end(), name));
    }

    // `endings` is the total since the fixture was built, not since this call. An "unplayable"
    // event does not count, so an utterance that ends that way would keep this waiting until the
    // time limit.
    void playToEnd(std::size_t endings)
    {
        runUntil([&] { return eventCount("finish") + eventCount("cancel") >= endings; });
    }

    std::int64_t receivedSamples() const { return samplesIn(output); }

    // espeak-ng carries a little state from one text to the next, so the same
    // text may come out a few samples longer or shorter: lengths and positions
    // are compared to within a hundredth of a second.
    static ::testing::Matcher<std::int64_t> nearly(std::int64_t samples, int sampleRate)
    {
        // At 22050 samples a second, for example, the integer division allows 220 samples either
        // way.
        return ::testing::AllOf(::testing::Ge(samples - sampleRate / 100), ::testing::Le(samples + sampleRate / 100));
    }

    // Reads the text in one go with the default voice and without the output, as the reference for
    // lengths and word positions.
    static SynthesizedSpeech whole(const QString& text)
    {
        return EspeakEngine::shared().synthesizeToMemory(text, std::nullopt);
    }

    // The delegate and the synthesizer both refer to the output, so it is built first and
    // destroyed last. The synthesizer goes first, while the delegate it reports to still exists.
    NullAudioOutput output;
    RecordingDelegate delegate{output};
    EspeakSpeechSynthesizer synthesizer{output, EspeakEngine::shared()};
    int maxPending = 0;
};

TEST_F(EspeakSpeechSynthesizerTest, PlaysTheWholeUtteranceThroughTheOutputAndReportsStartAndFinish)
{
    const SynthesizedSpeech expected = whole(shortText);
    synthesizer.speak({shortText, synthesizer.voiceForLanguage(QStringLiteral("en"))});
    EXPECT_TRUE(synthesizer.isSpeaking());
    EXPECT_TRUE(delegate.events.empty()); // never from inside the call
    playToEnd(1);

    EXPECT_THAT(delegate.events, ::testing::ElementsAre("start", "finish"));
    EXPECT_FALSE(synthesizer.isSpeaking());
    EXPECT_EQ(output.sampleRate(), expected.sampleRate);
    EXPECT_THAT(receivedSamples(), nearly(std::int64_t(expected.samples.size()), expected.sampleRate));
    EXPECT_GT(expected.samples.size(), std::size_t(expected.sampleRate / 2)); // real speech, not silence
    EXPECT_LE(maxPending, EspeakSpeechSynthesizer::buffersAhead);
    // The output plays out what it holds, then closes.
    EXPECT_TRUE(output.isRunning());
    // "finish" is reported while the output is still running, so the loop has to go on completing
    // buffers until it closes.
    runUntil([&] { return !output.isRunning(); });
}

TEST_F(EspeakSpeechSynthesizerTest, AStopAtTheNextWordEndsOnAWordBoundaryBeforeTheTextIsOver)
{
    const SynthesizedSpeech expected = whole(longText);
    synthesizer.speak({longText, std::nullopt});
    // Four buffers put the stop well inside the text, with words already spoken and many still to
    // come.
    runUntil([&] { return output.received().size() >= 4; });
    synthesizer.stopSpeaking(SystemSpeechSynthesizer::StopBoundary::word);
    playToEnd(1);

    EXPECT_THAT(delegate.events, ::testing::ElementsAre("start", "cancel"));
    EXPECT_FALSE(synthesizer.isSpeaking());
    const std::int64_t played = receivedSamples();
    EXPECT_LT(played, std::int64_t(expected.samples.size()) / 2);
    // The sound ends exactly where a word of the full reading begins.
    EXPECT_THAT(expected.wordStarts, ::testing::Contains(nearly(played, expected.sampleRate)));
    // Lets synthesis still under way come to its end, so that the next line would notice sound
    // delivered after the cancel.
    test::finishEspeakJobs();
    EXPECT_EQ(receivedSamples(), played);
}

TEST_F(EspeakSpeechSynthesizerTest, AnImmediateStopSilencesAtOnceAndDropsWaitingUtterances)
{
    synthesizer.speak({longText, std::nullopt});
    synthesizer.speak({shortText, std::nullopt});
    // With `play` off no buffer is completed, so at least one is still pending for the stop to
    // drop.
    runUntil([&] { return output.pendingBuffers() > 0; }, false);
    const std::size_t buffersBefore = output.received().size();

    synthesizer.stopSpeaking(SystemSpeechSynthesizer::StopBoundary::immediate);
    // These checks run before the event loop turns again: an immediate stop has to take effect
    // inside the call itself.
    EXPECT_FALSE(synthesizer.isSpeaking());
    EXPECT_EQ(output.pendingBuffers(), 0);
    EXPECT_FALSE(output.isRunning());
    test::finishEspeakJobs();

    // A single "cancel" for two utterances: the waiting one never started and is dropped without
    // an event.
    EXPECT_THAT(delegate.events, ::testing::ElementsAre("start", "cancel"));
    EXPECT_EQ(output.received().size(), buffersBefore);
}

TEST_F(EspeakSpeechSynthesizerTest, AStopAtTheNextWordBeforeAnySoundPlaysNothing)
{
    synthesizer.speak({longText, std::nullopt});
    // No event loop runs between the two calls, so "start" has not been reported yet and the
    // utterance ends with "cancel" alone.
    synthesizer.stopSpeaking(SystemSpeechSynthesizer::StopBoundary::word);
    test::finishEspeakJobs();

    EXPECT_THAT(delegate.events, ::testing::ElementsAre("cancel"));
    EXPECT_TRUE(output.received().empty());
    EXPECT_FALSE(synthesizer.isSpeaking());
}

TEST_F(EspeakSpeechSynthesizerTest, ASecondUtteranceWaitsForTheFirstAndNeverOverlapsIt)
{
    const SynthesizedSpeech firstSpeech = whole(longText);
    const auto first = std::int64_t(firstSpeech.samples.size());
    const auto second = std::int64_t(whole(shortText).samples.size());
    const int rate = firstSpeech.sampleRate;
    synthesizer.speak({longText, std::nullopt});
    // Waits until the first text is sounding, so the second is queued behind an utterance in
    // progress.
    runUntil([&] { return !output.received().empty(); });
    synthesizer.speak({shortText, std::nullopt});
    runUntil([&] { return eventCount("finish") == 2; });

    // An ASSERT, because the next line reads index 1, which is the first "finish" only if the
    // events came in this order.
    ASSERT_THAT(delegate.events, ::testing::ElementsAre("start", "finish", "start", "finish"));
    const std::int64_t playedAtFirstFinish = delegate.samplesAtEvent[1];
    EXPECT_THAT(playedAtFirstFinish, nearly(first, rate));
    EXPECT_THAT(receivedSamples() - playedAtFirstFinish, nearly(second, rate));
    EXPECT_LE(maxPending, EspeakSpeechSynthesizer::buffersAhead);
}

TEST(EspeakSpeechSynthesizerOutputTest, WithoutAnOutputTheUtteranceEndsUnheardAndSaysSo)
{
    // The argument makes an output that refuses to play, which is why this test builds its own
    // objects instead of using the fixture.
    NullAudioOutput refusing(false);
    RecordingDelegate delegate(refusing);
    EspeakSpeechSynthesizer synthesizer(refusing, EspeakEngine::shared());
    synthesizer.setDelegate(&delegate);
    synthesizer.speak({shortText, std::nullopt});
    EXPECT_TRUE(QM_PUMP_UNTIL(!delegate.events.empty()));

    // The one event stands in place of both "start" and "finish".
    EXPECT_THAT(delegate.events, ::testing::ElementsAre("unplayable"));
    EXPECT_FALSE(synthesizer.isSpeaking());
    EXPECT_TRUE(refusing.received().empty());
}

} // namespace
} // namespace qm
