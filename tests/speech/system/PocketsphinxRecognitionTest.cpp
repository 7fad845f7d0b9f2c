// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxRecognition.h"

#include "base/CancellationError.h"
#include "speech/system/PocketsphinxDecoder.h"
#include "speech/system/PocketsphinxDecoderPool.h"
#include "speech/system/PocketsphinxResultSplitter.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "speech/system/SpeechAudioStream.h"
#include "speech/system/WavSpeechAudioReader.h"
#include "support/speech/LibriVox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace qm {
namespace {

constexpr std::size_t second = 16000;

std::vector<std::int16_t> sentence(std::size_t index)
{
    const auto sentences = test::librivoxSentences();
    if (!sentences || sentences->size() <= index)
        return {};
    return WavSpeechAudioReader().read(test::librivoxFolder() + u'/' + (*sentences)[index].first + u".wav"_qs);
}

// Samples in memory handed over in pieces of a fifth of a second.
class MemoryStream final : public SpeechAudioStream {
public:
    explicit MemoryStream(std::vector<std::int16_t> samples) : m_samples(std::move(samples)) {}

    void stream(const Take& take, std::stop_token token) override
    {
        for (std::size_t at = 0; at < m_samples.size(); at += 3200) {
            throwIfCancelled(token);
            take(std::span(m_samples).subspan(at, std::min<std::size_t>(3200, m_samples.size() - at)));
        }
    }

private:
    std::vector<std::int16_t> m_samples;
};

std::vector<PocketsphinxWord> decodeOnce(PocketsphinxDecoder& decoder, const std::vector<std::int16_t>& samples,
                                         int firstFrame)
{
    decoder.startUtterance();
    decoder.process(samples);
    decoder.endUtterance();
    return decoder.utteranceWords(firstFrame);
}

std::vector<PocketsphinxWord> spoken(const std::vector<PocketsphinxWord>& words)
{
    std::vector<PocketsphinxWord> kept;
    std::copy_if(words.begin(), words.end(), std::back_inserter(kept),
                 [](const PocketsphinxWord& w) { return PocketsphinxResultSplitter::spokenWord(w.word).has_value(); });
    return kept;
}

// The same spoken words, each within two frames of the expected place: a
// reused decoder's front end starts an utterance a frame or so apart from a
// fresh one's (the filler boundaries move), never by a whole offset.
void expectSameWords(const std::vector<PocketsphinxWord>& all, const std::vector<PocketsphinxWord>& allExpected)
{
    const std::vector<PocketsphinxWord> found = spoken(all);
    const std::vector<PocketsphinxWord> expected = spoken(allExpected);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].word, expected[i].word) << i;
        EXPECT_NEAR(found[i].startFrame, expected[i].startFrame, 2) << found[i].word.toStdString();
        EXPECT_NEAR(found[i].endFrame, expected[i].endFrame, 2) << found[i].word.toStdString();
    }
}

// A decoder that has run utterances numbers a later one's frames from an
// offset it does not report (the frames it searched before, less a few);
// placed from the utterance's own start, the words of one sentence decoded
// after others of other lengths are those a fresh decoder gives, where it
// places them, once both start from the same cepstral mean.
TEST(PocketsphinxRecognitionTest, AReusedDecoderPlacesAnUtterancesWordsWhereAFreshOneDoes)
{
    const PocketsphinxModelFiles model(PocketsphinxSpeechProvider::defaultModelFolder());
    const std::vector<std::int16_t> heard = sentence(1);
    ASSERT_FALSE(heard.empty());
    PocketsphinxDecoder fresh(model);
    const std::vector<float> initialMean = fresh.cepstralMean();
    const std::vector<PocketsphinxWord> expected = decodeOnce(fresh, heard, 500);
    ASSERT_GT(expected.size(), 5u);
    EXPECT_EQ(expected.front().startFrame, 500);

    PocketsphinxDecoder reused(model);
    for (const std::size_t before : {std::size_t(0), std::size_t(3), std::size_t(2)}) {
        const std::vector<std::int16_t> other = sentence(before);
        // Lengths off a frame boundary, as the utterance stream never cuts them.
        decodeOnce(reused, std::vector<std::int16_t>(other.begin(), other.end() - 77), 0);
        reused.setCepstralMean(initialMean);
        expectSameWords(decodeOnce(reused, heard, 500), expected);
    }
}

// Three sentences with 1.5 s of silence between them: the file is three
// utterances, heard by one decoder that the pool loaded once for this
// recording and the next; every sentence's words lie within its own stretch
// of the file.
TEST(PocketsphinxRecognitionTest, OneDecoderHearsEveryUtteranceOfAFileAndTheNextFile)
{
    std::vector<std::int16_t> joined;
    std::vector<std::pair<double, double>> stretches;
    for (const std::size_t index : {0, 2, 4}) {
        const std::vector<std::int16_t> samples = sentence(index);
        ASSERT_FALSE(samples.empty());
        joined.insert(joined.end(), second * 3 / 2 + index * 37, 0);
        stretches.push_back({double(joined.size()) / second, double(joined.size() + samples.size()) / second});
        joined.insert(joined.end(), samples.begin(), samples.end());
    }
    const auto pool = PocketsphinxDecoderPool::create(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()));
    for (int run = 0; run < 2; ++run) {
        PocketsphinxRecognition recognition(pool, std::make_unique<MemoryStream>(joined));
        std::vector<SystemSpeechResult> results;
        recognition.run([&](const SystemSpeechResult& result) { results.push_back(result); }, {});
        ASSERT_GE(results.size(), 3u) << run;
        std::size_t inStretch = 0;
        for (const SystemSpeechResult& result : results) {
            const auto within = std::find_if(stretches.begin(), stretches.end(), [&](const auto& s) {
                return result.start >= s.first - 0.05 && result.end <= s.second + 0.05;
            });
            EXPECT_NE(within, stretches.end()) << result.text.toStdString() << " at " << result.start;
            inStretch += within != stretches.end();
        }
        EXPECT_EQ(inStretch, results.size());
        EXPECT_GT(recognition.statistics().skippedSamples, 0u) << "the pauses were decoded";
    }
    EXPECT_EQ(pool->loadedCount(), 1);
}

std::vector<SystemSpeechResult> recognise(const std::shared_ptr<PocketsphinxDecoderPool>& pool,
                                         std::vector<std::int16_t> samples)
{
    PocketsphinxRecognition recognition(pool, std::make_unique<MemoryStream>(std::move(samples)));
    std::vector<SystemSpeechResult> results;
    recognition.run([&](const SystemSpeechResult& result) { results.push_back(result); }, {});
    return results;
}

// A decoder handed back and taken again hears the next recording as a fresh
// one does, word for word and time for time, however different its channel:
// here the LibriVox reader, then the card-game speaker through a steep tilt
// (each sample less nine tenths of the one before). Setting the cepstral mean
// alone weighted it as though learnt over seconds, and the voice-activity
// detector kept the last file's noise level.
TEST(PocketsphinxRecognitionTest, ADecoderTakenAgainHearsTheNextRecordingAsAFreshOne)
{
    std::vector<std::int16_t> tilted;
    for (const char* id : {"001", "002", "003"}) {
        const auto samples = WavSpeechAudioReader().read(u"/usr/share/pocketsphinx/test/data/cards/"_qs + QLatin1String(id) + u".wav"_qs);
        ASSERT_FALSE(samples.empty());
        for (std::size_t i = 0; i < samples.size(); ++i)
            tilted.push_back(std::int16_t(std::clamp(samples[i] - 0.9 * (i ? samples[i - 1] : 0), -32768.0, 32767.0)));
        tilted.insert(tilted.end(), second / 2, 0);
    }
    const PocketsphinxModelFiles model(PocketsphinxSpeechProvider::defaultModelFolder());
    const std::vector<SystemSpeechResult> fresh = recognise(PocketsphinxDecoderPool::create(model), tilted);
    ASSERT_FALSE(fresh.empty());

    const auto pool = PocketsphinxDecoderPool::create(model);
    recognise(pool, sentence(0));
    const std::vector<SystemSpeechResult> again = recognise(pool, tilted);
    EXPECT_EQ(pool->loadedCount(), 1);
    ASSERT_EQ(again.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(again[i].text.toStdString(), fresh[i].text.toStdString()) << i;
        EXPECT_DOUBLE_EQ(again[i].start, fresh[i].start) << i;
        EXPECT_DOUBLE_EQ(again[i].end, fresh[i].end) << i;
    }
}

// The card-game speaker's five sentences with 0.4 s pauses, too short for the
// utterance stream to cut: the decoder's voice-activity detector ends an
// utterance at each pause. Decoded as one utterance, the sentences ran
// together ("i've been up close to four queen of clubs son of close to five
// five"); each
// sentence's words lie within its own file's stretch, so the utterances'
// frames are placed where they were heard.
TEST(PocketsphinxRecognitionTest, ShortPausesEndUtterancesAndTheirWordsStayInPlace)
{
    const QString cards = u"/usr/share/pocketsphinx/test/data/cards/"_qs;
    std::vector<std::int16_t> joined;
    std::vector<std::pair<double, double>> stretches;
    for (const char* id : {"001", "002", "003", "004", "005"}) {
        const std::vector<std::int16_t> samples = WavSpeechAudioReader().read(cards + QLatin1String(id) + u".wav"_qs);
        ASSERT_FALSE(samples.empty()) << id;
        if (!joined.empty())
            joined.insert(joined.end(), second * 4 / 10, 0);
        stretches.push_back({double(joined.size()) / second, double(joined.size() + samples.size()) / second});
        joined.insert(joined.end(), samples.begin(), samples.end());
    }
    PocketsphinxRecognition recognition(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()),
                                        std::make_unique<MemoryStream>(joined));
    QString text;
    std::size_t placed = 0;
    std::size_t results = 0;
    recognition.run([&](const SystemSpeechResult& result) {
        text += result.text;
        ++results;
        placed += std::any_of(stretches.begin(), stretches.end(), [&](const auto& s) {
            return result.start >= s.first - 0.05 && result.end <= s.second + 0.05;
        });
    }, {});
    EXPECT_GE(results, 5u) << text.toStdString();
    EXPECT_EQ(placed, results) << text.toStdString();
    // As pocketsphinx_continuous hears the middle three.
    EXPECT_TRUE(text.contains(u"queen of clubs seven of clubs five five"_qs)) << text.toStdString();
}

// A recognition stopped while it decodes leaves its decoder inside an
// utterance, where it cannot start another: the pool frees it rather than
// handing it to the next recording, which loads a decoder and decodes.
TEST(PocketsphinxRecognitionTest, ADecoderStoppedWhileDecodingIsNotHandedOn)
{
    const auto pool = PocketsphinxDecoderPool::create(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()));
    std::vector<std::int16_t> speech;
    for (int i = 0; i < 5; ++i) {
        const std::vector<std::int16_t> samples = sentence(std::size_t(i));
        speech.insert(speech.end(), samples.begin(), samples.end());
    }
    speech.insert(speech.end(), 2 * second, 0);
    std::stop_source stop;
    // Stopped as soon as the decoder is loaded: some seconds of audio are
    // left to decode then.
    std::jthread stopper([&](std::stop_token done) {
        while (!done.stop_requested() && pool->loadedCount() == 0)
            std::this_thread::yield();
        stop.request_stop();
    });
    PocketsphinxRecognition stopped(pool, std::make_unique<MemoryStream>(speech));
    EXPECT_THROW(stopped.run([](const SystemSpeechResult&) {}, stop.get_token()), CancellationError);
    stopper.request_stop();
    stopper.join();

    PocketsphinxRecognition next(pool, std::make_unique<MemoryStream>(sentence(0)));
    std::vector<SystemSpeechResult> results;
    next.run([&](const SystemSpeechResult& result) { results.push_back(result); }, {});
    EXPECT_FALSE(results.empty());
    EXPECT_EQ(pool->loadedCount(), 2);
}

} // namespace
} // namespace qm
