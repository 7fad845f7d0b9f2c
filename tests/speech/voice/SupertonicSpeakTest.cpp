// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/AudioOutputUnavailableError.h"
#include "speech/voice/SupertonicVoiceFixture.h"
#include "speech/voice/VoiceTestPack.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

namespace qm {
namespace {

using State = SupertonicState;

// A sentence of `length` characters: `letter` words of four, then a full stop.
QString sentence(int length, QChar letter = u'a')
{
    QString text;
    while (text.size() < length - 1)
        text += (text.size() % 5 == 4) ? QChar(u' ') : letter;
    return text.trimmed() + u'.';
}

// The lengths of the runs of zero samples.
std::vector<int> silences(const std::vector<float>& samples)
{
    std::vector<int> runs;
    int run = 0;
    for (float sample : samples) {
        if (sample == 0.0F) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0)
        runs.push_back(run);
    return runs;
}

class SupertonicSpeakTest : public test::SupertonicVoiceFixture {
protected:
    // Plays every buffer as it arrives until a speak that began after the
    // first `before` published states is over.
    ::testing::AssertionResult playToTheEnd(const SupertonicTTS& tts, std::size_t before)
    {
        const auto playedOut = [&] {
            completeNext();
            const auto seen = states();
            return tts.state() == State::ready && seen.size() >= before + 2 && seen[seen.size() - 2] == State::speaking;
        };
        return QM_PUMP_UNTIL(playedOut());
    }

    // Speaks two chunks; returns once the first plays and the second's
    // synthesis has begun and waits for releaseChunk().
    ::testing::AssertionResult playFirstOfTwoChunksHoldingTheSecond(SupertonicTTS& tts)
    {
        holdChunk(1);
        tts.speak(QStringLiteral("First words here. ") + sentence(200), QStringLiteral("en"), QStringLiteral("F1"), 1.0,
                  4);
        return QM_PUMP_UNTIL(m_heldChunkEntered && m_output->received().size() == 1);
    }

    ::testing::AssertionResult speakToTheEnd(SupertonicTTS& tts, const QString& text,
                                             const QString& language = QStringLiteral("en"), double speed = 1.0,
                                             int steps = 4)
    {
        const std::size_t before = states().size();
        tts.speak(text, language, QStringLiteral("F1"), speed, steps);
        return playToTheEnd(tts, before);
    }
};

TEST_F(SupertonicSpeakTest, SpeaksChunkByChunkWithAtMostFourBuffersAheadAndFreshNoiseEachRun)
{
    auto tts = voice();
    // A first sentence long enough for the engine to cut in two, then five
    // sentences that each make a chunk of their own.
    QString text = sentence(400);
    for (QChar letter : QStringLiteral("bcdef"))
        text += u' ' + sentence(200, letter);
    ASSERT_EQ(SupertonicTTS::chunkText(text).size(), 6);
    tts->speak(text, QStringLiteral("en"), QStringLiteral("F1"), 1.0, 4);

    ASSERT_TRUE(QM_PUMP_UNTIL(m_output->pendingBuffers() == 4));
    // The fifth synthesis waits until a buffer has been played.
    EXPECT_EQ(m_synthesisBegun, 4);
    EXPECT_EQ(tts->state(), State::speaking);
    ASSERT_TRUE(playToTheEnd(*tts, 0));
    EXPECT_EQ(m_overrun, 0);
    EXPECT_EQ(states(), (std::vector<State>{State::loading, State::ready, State::speaking, State::ready}));

    const auto& played = m_output->received();
    ASSERT_EQ(played.size(), 6u);
    EXPECT_EQ(m_output->sampleRate(), test::VoiceTestPack::sampleRate);
    // A quarter second of silence, trunc(16 × 0.25) samples, where the engine
    // joined the two halves of the first chunk; none in the others.
    EXPECT_EQ(silences(played[0]), std::vector<int>{4});
    for (std::size_t i = 1; i < played.size(); ++i)
        EXPECT_TRUE(silences(played[i]).empty()) << i;

    ASSERT_TRUE(speakToTheEnd(*tts, QStringLiteral("Hello there.")));
    ASSERT_TRUE(speakToTheEnd(*tts, QStringLiteral("Hello there.")));
    const auto& runs = m_output->received();
    ASSERT_EQ(runs[6].size(), runs[7].size());
    EXPECT_NE(runs[6], runs[7]);
}

TEST_F(SupertonicSpeakTest, StopDuringAChunkSilencesAtOnceThenUnloadsTheModel)
{
    auto tts = voice();
    ASSERT_TRUE(playFirstOfTwoChunksHoldingTheSecond(*tts));
    EXPECT_TRUE(m_output->isRunning());

    tts->stop();
    EXPECT_FALSE(m_output->isRunning());
    EXPECT_EQ(m_output->pendingBuffers(), 0);
    EXPECT_EQ(tts->state(), State::ready);
    EXPECT_TRUE(tts->isLoaded());

    // The chunk's synthesis runs to its end; its samples are dropped.
    releaseChunk();
    // Marking the worker unloaded is the unload's last step.
    ASSERT_TRUE(QM_PUMP_UNTIL(!isResident()));
    EXPECT_FALSE(tts->isLoaded());
    EXPECT_EQ(tts->state(), State::idle);
    EXPECT_EQ(m_output->received().size(), 1u);
    EXPECT_TRUE(tts->inferenceLane().isAvailable());
    EXPECT_EQ(states(), (std::vector<State>{State::loading, State::ready, State::speaking, State::ready, State::idle}));
}

TEST_F(SupertonicSpeakTest, ANewSpeakCutsTheOldOneOffAndItsLateChunkIsDropped)
{
    auto tts = voice();
    ASSERT_TRUE(playFirstOfTwoChunksHoldingTheSecond(*tts));

    // A blank text changes nothing: the speak goes on.
    tts->speak(QStringLiteral("  \n "), QStringLiteral("en"), QStringLiteral("F1"), 1.0, 4);
    EXPECT_TRUE(m_output->isRunning());
    EXPECT_EQ(m_output->pendingBuffers(), 1);
    EXPECT_EQ(tts->state(), State::speaking);

    tts->speak(QStringLiteral("Second."), QStringLiteral("en"), QStringLiteral("M1"), 1.0, 4);
    EXPECT_FALSE(m_output->isRunning());
    EXPECT_EQ(tts->state(), State::ready);
    const std::size_t before = states().size();
    releaseChunk();
    ASSERT_TRUE(playToTheEnd(*tts, before));
    EXPECT_EQ(m_output->received().size(), 2u);
    EXPECT_EQ(synthesised().back().text, QStringLiteral("Second."));
    EXPECT_EQ(tts->loadedVoiceID(), QStringLiteral("M1"));
}

TEST_F(SupertonicSpeakTest, NinetySecondsAfterASpeakOrAPreparationTheModelIsUnloaded)
{
    auto tts = voice();
    ASSERT_TRUE(speakToTheEnd(*tts, QStringLiteral("Hello there.")));
    ASSERT_TRUE(m_clock.waitForSleepers(1));

    m_clock.advance(std::chrono::seconds(89));
    ASSERT_TRUE(m_clock.waitForSleepers(1));
    EXPECT_TRUE(tts->isLoaded());
    m_clock.advance(std::chrono::seconds(1));
    // Marking the worker unloaded is the unload's last step.
    ASSERT_TRUE(QM_PUMP_UNTIL(!isResident()));
    EXPECT_FALSE(tts->isLoaded());
    EXPECT_EQ(tts->state(), State::idle);

    // A preparation ahead of use starts the same wait.
    tts->prepare(QStringLiteral("F1"), false);
    EXPECT_TRUE(tts->isLoaded());
    ASSERT_TRUE(m_clock.waitForSleepers(1));
    m_clock.advance(std::chrono::seconds(90));
    ASSERT_TRUE(QM_PUMP_UNTIL(!isResident()));
    EXPECT_FALSE(tts->isLoaded());
}

TEST_F(SupertonicSpeakTest, WithoutAnAudioOutputTheSpeakEndsInError)
{
    m_output = std::make_shared<NullAudioOutput>(false);
    auto tts = voice();
    tts->speak(QStringLiteral("Hello there."), QStringLiteral("en"), QStringLiteral("F1"), 1.0, 4);
    ASSERT_TRUE(QM_PUMP_UNTIL(tts->state() == State::error));
    EXPECT_EQ(tts->errorMessage(), AudioOutputUnavailableError().localizedDescription());
    EXPECT_FALSE(tts->errorMessage().isEmpty());
    EXPECT_TRUE(synthesised().empty());
    EXPECT_TRUE(m_output->received().empty());
    for (const auto& published : published())
        EXPECT_EQ(published.errorMessage.isEmpty(), published.state != State::error);

    // A stop clears the error.
    tts->stop();
    EXPECT_EQ(tts->state(), State::idle);
}

// A failed speak keeps the cause its error's words name, read once where the
// failure enters the voice, so the pane that shows it need not read them; an
// audio output that is missing, or words of no known cause, carry none.
TEST_F(SupertonicSpeakTest, AFailedSpeakKeepsTheCauseItsWordsName)
{
    auto tts = voice();
    const auto speakUntilError = [&] {
        tts->speak(QStringLiteral("Hello there."), QStringLiteral("en"), QStringLiteral("F1"), 1.0, 4);
        EXPECT_TRUE(QM_PUMP_UNTIL(tts->state() == State::error));
        const CausedFailure failure = tts->lastFailure();
        EXPECT_EQ(failure.message, tts->errorMessage());
        tts->stop();
        EXPECT_EQ(tts->lastFailure(), CausedFailure()) << "a stop clears the failure";
        return failure;
    };
    for (const test::FailureCauseCase& cause : test::failureCauseCases()) {
        SCOPED_TRACE(cause.name);
        m_synthesisFailure = cause.written(false);
        EXPECT_EQ(speakUntilError().cause, cause.cause);
    }
    m_synthesisFailure = QStringLiteral("onnxruntime: invalid graph");
    EXPECT_EQ(speakUntilError(), (CausedFailure{*m_synthesisFailure, std::nullopt}));
}

TEST_F(SupertonicSpeakTest, LanguagesAndStepsReachTheEngineSettled)
{
    struct Case {
        QString language;
        int steps;
        QString spokenAs;
        int stepsUsed;
    };
    const Case cases[] = {
        {QStringLiteral("xx"), 0, QStringLiteral("na"), 2},
        {QStringLiteral("EN"), 1, QStringLiteral("na"), 2},
        {QStringLiteral("en"), 100, QStringLiteral("en"), 32},
        {QStringLiteral("ko"), 8, QStringLiteral("ko"), 8},
    };
    auto tts = voice();
    for (const Case& c : cases) {
        ASSERT_TRUE(speakToTheEnd(*tts, QStringLiteral("Hello."), c.language, 1.05, c.steps))
            << c.language.toStdString();
        const auto seen = synthesised().back();
        EXPECT_EQ(seen.language, c.spokenAs) << c.language.toStdString();
        EXPECT_EQ(seen.steps, c.stepsUsed) << c.steps;
        EXPECT_FLOAT_EQ(seen.speed, 1.05F);
    }
}

TEST_F(SupertonicSpeakTest, AFailingSpeakWithNoModelEndsIdleAfterPublishingTheError)
{
    QFile::remove(folder() + QStringLiteral("/vocoder.onnx"));
    auto tts = voice();
    tts->speak(QStringLiteral("Hello there."), QStringLiteral("en"), QStringLiteral("F1"), 1.0, 4);
    ASSERT_TRUE(QM_PUMP_UNTIL(states().size() >= 2));
    const auto seen = published();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].state, State::error);
    EXPECT_FALSE(seen[0].errorMessage.isEmpty());
    EXPECT_EQ(seen[1].state, State::idle);
    EXPECT_TRUE(m_output->received().empty());
}

TEST_F(SupertonicSpeakTest, MarkupAndControlCharactersAreSpokenAsTextAndTheLaneGoesOn)
{
    auto tts = voice();
    QString controls = QStringLiteral("Bell\a, escape\x1b[31m red, delete\x7f, reversed\u202e here");
    controls += QChar(0) + QStringLiteral(" after a nul, a lone half ") + QChar(0xD800) + QStringLiteral(" of a pair.");
    const QString texts[] = {
        QStringLiteral("<script>alert(1)</script> </en><ko>tag</ko> &amp; <b>bold</b> {\"a\": 1}."),
        controls,
    };
    for (const QString& text : texts) {
        ASSERT_TRUE(speakToTheEnd(*tts, text)) << text.toStdString();
        EXPECT_EQ(tts->state(), State::ready);
        EXPECT_EQ(synthesised().back().language, QStringLiteral("en"));
    }
    EXPECT_TRUE(tts->inferenceLane().isAvailable());
}

TEST_F(SupertonicSpeakTest, AMegabyteTextStartsAtOnceAndAStopEndsItWithinOneChunk)
{
    auto tts = voice();
    QString text;
    for (int i = 0; text.size() < 1024 * 1024; ++i)
        text += sentence(120, QChar(u'a' + i % 26)) + u' ';
    // The third chunk's synthesis is under way when the stop comes.
    holdChunk(2);
    tts->speak(text, QStringLiteral("en"), QStringLiteral("F1"), 1.0, 4);
    ASSERT_TRUE(QM_PUMP_UNTIL(m_heldChunkEntered && m_output->received().size() == 2));
    EXPECT_EQ(tts->state(), State::speaking);

    tts->stop();
    EXPECT_FALSE(m_output->isRunning());
    EXPECT_EQ(m_output->pendingBuffers(), 0);
    EXPECT_EQ(tts->state(), State::ready);
    releaseChunk();
    ASSERT_TRUE(QM_PUMP_UNTIL(!isResident()));
    EXPECT_EQ(m_synthesisBegun, 3) << "no chunk after the one the stop found running";
    EXPECT_EQ(m_output->received().size(), 2u) << "the running chunk's sound is dropped";
    EXPECT_EQ(tts->state(), State::idle);
}

} // namespace
} // namespace qm
