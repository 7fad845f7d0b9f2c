// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxLiveSession.h"

#include "speech/system/PocketsphinxDecoderPool.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "support/speech/LibriVoxRecording.h"
#include "support/speech/WordErrorRate.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <random>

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

// Noise whose loudness swells four times a second, as a room's chatter does,
// keeps the voice-activity detector hearing speech; the words stop changing,
// and after the long pause the sentence said before it is a finished
// utterance while the noise goes on.
TEST(PocketsphinxLiveSessionTest, AnUtteranceEndsAfterALongPauseThatTheDetectorTakesForSpeech)
{
    const std::optional<test::LibriVoxRecording> sentence = test::librivoxRecording(0, 2);
    ASSERT_TRUE(sentence) << "pocketsphinx-testdata is not installed";
    const std::size_t second = sentence->sentenceStarts[1];
    std::vector<std::int16_t> audio(8000, 0);
    audio.insert(audio.end(), sentence->samples.begin() + std::ptrdiff_t(second), sentence->samples.end());
    std::mt19937 random(1);
    std::normal_distribution<double> hiss(0.0, 3000.0);
    for (std::size_t i = 0; i < 8 * 16000; ++i) {
        const double swell = 0.55 + 0.45 * std::sin(2 * M_PI * 4 * double(i) / 16000.0);
        audio.push_back(std::int16_t(std::clamp(hiss(random) * swell, -32768.0, 32767.0)));
    }

    PocketsphinxLiveSession session(model());
    for (std::size_t at = 0; at < audio.size(); at += quarterSecond)
        session.feed(std::span<const std::int16_t>(audio).subspan(at, std::min(quarterSecond, audio.size() - at)));
    ASSERT_FALSE(session.finishedUtterances().isEmpty()) << session.runningText().toStdString();
    EXPECT_TRUE(session.finishedUtterances().front().contains(u"young man"_qs))
        << session.finishedUtterances().front().toStdString();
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

// Sessions take their decoder from the engine's pool: a finished one hands
// it to the next session, which hears its recording word for word as a
// session on a decoder of its own does (the telephone-band card-game speaker
// after the LibriVox reader, each with a channel of its own); a session
// that ends inside an utterance frees its decoder, and the next loads one.
TEST(PocketsphinxLiveSessionTest, AFinishedSessionHandsItsDecoderToTheNextAndAnUnfinishedOneFreesIt)
{
    const std::optional<test::LibriVoxRecording> reader = test::librivoxRecording(2);
    ASSERT_TRUE(reader);
    std::vector<std::int16_t> cards;
    for (const char* id : {"001", "002", "005"}) {
        QFile file(u"/usr/share/pocketsphinx/test/data/cards/"_qs + QLatin1String(id) + u".wav"_qs);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << id;
        const QByteArray bytes = file.readAll().mid(44);
        const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
        // Each sample less nine tenths of the one before: a steep tilt.
        for (qsizetype i = 0; i < bytes.size() / 2; ++i)
            cards.push_back(std::int16_t(std::clamp(samples[i] - 0.9 * (i ? samples[i - 1] : 0), -32768.0, 32767.0)));
        cards.insert(cards.end(), 16000, 0);
    }
    const auto heardAlone = [&] {
        PocketsphinxLiveSession alone(model());
        alone.feed(std::span<const std::int16_t>(cards));
        alone.finish();
        return alone.finishedUtterances();
    }();
    ASSERT_FALSE(heardAlone.isEmpty());

    const auto pool = PocketsphinxDecoderPool::create(model());
    {
        PocketsphinxLiveSession first(pool);
        first.feed(std::span<const std::int16_t>(reader->samples));
        first.finish();
    }
    {
        PocketsphinxLiveSession second(pool);
        second.feed(std::span<const std::int16_t>(cards));
        second.finish();
        EXPECT_EQ(second.finishedUtterances().join(u" | ").toStdString(), heardAlone.join(u" | ").toStdString());
    }
    EXPECT_EQ(pool->loadedCount(), 1);
    {
        PocketsphinxLiveSession unfinished(pool);
        unfinished.feed(std::span<const std::int16_t>(reader->samples).first(reader->samples.size() / 2));
    }
    PocketsphinxLiveSession next(pool);
    EXPECT_EQ(pool->loadedCount(), 2);
}

} // namespace
} // namespace qm
