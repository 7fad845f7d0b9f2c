// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxLiveSession.h"

#include "speech/system/PocketsphinxSpeechProvider.h"
#include "support/speech/LibriVoxRecording.h"
#include "support/speech/WordErrorRate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qm {
namespace {

constexpr std::size_t quarterSecond = 4000;

PocketsphinxModelFiles model()
{
    return PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder());
}

// What the session showed after each quarter second it was fed.
struct Heard {
    std::vector<QString> texts;
    std::vector<QStringList> finished;
    QString finalText;
};

// The recording as the microphone delivers it: float samples, a quarter
// second at a time.
Heard feedInQuarters(const std::vector<std::int16_t>& samples)
{
    PocketsphinxLiveSession session(model());
    Heard heard;
    for (std::size_t at = 0; at < samples.size(); at += quarterSecond) {
        std::vector<float> piece;
        for (std::size_t i = at; i < std::min(samples.size(), at + quarterSecond); ++i)
            piece.push_back(float(samples[i]) / 32768.0f);
        session.feed(std::span<const float>(piece));
        heard.texts.push_back(session.runningText());
        heard.finished.push_back(session.finishedUtterances());
    }
    session.finish();
    heard.finalText = session.runningText();
    return heard;
}

TEST(PocketsphinxLiveSessionTest, QuarterSecondsGrowARunningTextThatEndsAsOneDecodeOfTheSameAudio)
{
    const std::optional<test::LibriVoxRecording> recording = test::librivoxRecording(16000);
    ASSERT_TRUE(recording) << "pocketsphinx-testdata is not installed";
    const Heard heard = feedInQuarters(recording->samples);

    PocketsphinxLiveSession whole(model());
    whole.feed(std::span<const std::int16_t>(recording->samples));
    whole.finish();
    EXPECT_EQ(heard.finalText, whole.runningText()) << "the text does not depend on how the audio was cut";

    // Words show while the first sentence is still being read, not at its end.
    const std::size_t firstSentenceEnd = recording->sentenceStarts[1] / quarterSecond;
    const auto firstWords = std::find_if(heard.texts.begin(), heard.texts.end(),
                                         [](const QString& text) { return !text.isEmpty(); });
    ASSERT_NE(firstWords, heard.texts.end());
    EXPECT_LT(std::size_t(firstWords - heard.texts.begin()), firstSentenceEnd / 2);

    // Every pause between sentences ends an utterance, and an utterance once
    // finished stays in the text as it was: each quarter's finished
    // utterances open the session's final list.
    const QStringList& finished = heard.finished.back();
    EXPECT_GE(finished.size(), 5);
    for (const QStringList& then : heard.finished)
        ASSERT_TRUE(std::equal(then.begin(), then.end(), finished.begin())) << then.join(u'|').toStdString();
    EXPECT_EQ(heard.finalText, finished.join(u' '));

    // And the words are the reader's, as far as this small model hears them.
    EXPECT_LT(test::wordErrorRate(recording->words, heard.finalText), 0.45) << heard.finalText.toStdString();
}

TEST(PocketsphinxLiveSessionTest, SilenceGivesNoTextAndAFinishedSessionTakesNoMoreAudio)
{
    PocketsphinxLiveSession session(model());
    const std::vector<std::int16_t> silence(3 * 16000, 0);
    EXPECT_FALSE(session.feed(std::span<const std::int16_t>(silence)));
    session.finish();
    EXPECT_EQ(session.runningText(), "");
    EXPECT_TRUE(session.finishedUtterances().isEmpty());

    const std::optional<test::LibriVoxRecording> recording = test::librivoxRecording(0);
    ASSERT_TRUE(recording);
    EXPECT_FALSE(session.feed(std::span<const std::int16_t>(recording->samples)));
    session.finish();
    EXPECT_EQ(session.runningText(), "");
}

} // namespace
} // namespace qm
