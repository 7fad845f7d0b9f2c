// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxRecognition.h"

#include "base/CancellationError.h"
#include "platform/media/WavHeader.h"
#include "speech/system/DecodedSpeechAudioReader.h"
#include "speech/system/PocketsphinxDecoder.h"
#include "speech/system/PocketsphinxDecoderPool.h"
#include "speech/system/PocketsphinxResultSplitter.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "speech/system/PocketsphinxUtterancePlan.h"
#include "speech/system/SpeechAudioStream.h"
#include "speech/system/WavSpeechAudioReader.h"
#include "support/speech/LibriVox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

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
        EXPECT_LT(recognition.statistics().searchedSamples, joined.size() - 2 * second) << "the pauses were searched";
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

// A word as pocketsphinx_continuous times it, in seconds.
struct TimedWord {
    QString word;
    double start = 0;
    double end = 0;
};

// The spoken words that Debian's pocketsphinx_continuous hears in `path`, with
// the times it prints; none when the program is not installed.
std::optional<std::vector<TimedWord>> barePocketsphinx(const QString& path)
{
    const QString program = QStandardPaths::findExecutable(u"pocketsphinx_continuous"_qs);
    if (program.isEmpty())
        return std::nullopt;
    const PocketsphinxModelFiles model(PocketsphinxSpeechProvider::defaultModelFolder());
    QProcess bare;
    bare.start(program, {u"-infile"_qs, path, u"-time"_qs, u"yes"_qs, u"-hmm"_qs, model.acousticModel, u"-lm"_qs,
                         model.languageModel, u"-dict"_qs, model.dictionary, u"-logfn"_qs, u"/dev/null"_qs});
    if (!bare.waitForFinished(120'000) || bare.exitCode() != 0)
        return std::vector<TimedWord>{};
    std::vector<TimedWord> words;
    for (const QString& line : QString::fromUtf8(bare.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        bool timed = fields.size() == 4;
        const double start = timed ? fields[1].toDouble(&timed) : 0;
        if (const std::optional<QString> word = timed ? PocketsphinxResultSplitter::spokenWord(fields[0]) : std::nullopt)
            words.push_back({*word, start, fields[2].toDouble()});
    }
    return words;
}

void writeMonoWave(const QString& path, const std::vector<std::int16_t>& samples)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pcm16WavHeader(16000, 1, std::uint32_t(samples.size() * 2)));
    file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * 2));
}

// The card-game speaker's sentences joined with pauses of 0.4 to 3 s, read
// from a file as the service reads it: the words are pocketsphinx_continuous's,
// word for word, each result starting and ending where that program times its
// words. Leaving the silent seconds of the longer pauses out cut utterances
// short of the detector's own end and changed the noise level it learnt, so
// the last sentence's "four of clubs" came out "for up close".
TEST(PocketsphinxRecognitionTest, AFileWithPausesIsHeardAsPocketsphinxContinuousHearsIt)
{
    const QString cards = u"/usr/share/pocketsphinx/test/data/cards/"_qs;
    std::vector<std::int16_t> joined;
    const std::vector<double> pauses = {0.4, 3.0, 1.0, 2.0};
    std::size_t paused = 0;
    for (const char* id : {"001", "002", "003", "004", "005"}) {
        const std::vector<std::int16_t> samples = WavSpeechAudioReader().read(cards + QLatin1String(id) + u".wav"_qs);
        ASSERT_FALSE(samples.empty()) << id;
        if (!joined.empty())
            joined.insert(joined.end(), std::size_t(pauses[paused++] * double(second)), 0);
        joined.insert(joined.end(), samples.begin(), samples.end());
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(u"cards-with-pauses.wav"_qs);
    writeMonoWave(path, joined);
    const std::optional<std::vector<TimedWord>> bare = barePocketsphinx(path);
    if (!bare)
        GTEST_SKIP() << "pocketsphinx_continuous is not installed";
    ASSERT_GT(bare->size(), 10u);

    PocketsphinxRecognition recognition(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()),
                                        DecodedSpeechAudioReader().open(path));
    std::vector<SystemSpeechResult> results;
    recognition.run([&](const SystemSpeechResult& result) { results.push_back(result); }, {});
    QStringList ours;
    QStringList theirs;
    for (const TimedWord& word : *bare)
        theirs << word.word;
    for (const SystemSpeechResult& result : results) {
        const auto first = std::size_t(ours.size());
        ours += result.text.split(u' ', Qt::SkipEmptyParts);
        if (std::size_t(ours.size()) > bare->size())
            break;
        EXPECT_NEAR(result.start, (*bare)[first].start, 0.05) << result.text.toStdString();
        EXPECT_NEAR(result.end, (*bare)[std::size_t(ours.size()) - 1].end, 0.05) << result.text.toStdString();
    }
    EXPECT_EQ(ours.join(u' ').toStdString(), theirs.join(u' ').toStdString());
}

// Three readers at once, with no pause for the detector to end an utterance
// in: the decoder is never handed more than the longest utterance it may
// search, and the words still lie in the recording, in order.
TEST(PocketsphinxRecognitionTest, SpeechWithoutAPauseIsCutWithinTheLongestUtterance)
{
    std::vector<std::int16_t> babble(45 * second, 0);
    for (std::size_t reader = 0; reader < 3; ++reader) {
        std::size_t at = reader * second / 3;
        for (std::size_t index = reader; at < babble.size(); index = (index + 1) % 5) {
            const std::vector<std::int16_t> samples = sentence(index);
            ASSERT_FALSE(samples.empty());
            for (std::size_t i = 0; i < samples.size() && at < babble.size(); ++i, ++at)
                babble[at] = std::int16_t(std::clamp(babble[at] + samples[i] / 2, -32768, 32767));
        }
    }
    PocketsphinxRecognition recognition(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()),
                                        std::make_unique<MemoryStream>(babble));
    std::vector<SystemSpeechResult> results;
    recognition.run([&](const SystemSpeechResult& result) { results.push_back(result); }, {});
    const PocketsphinxRecognition::Statistics statistics = recognition.statistics();
    EXPECT_GT(statistics.longestUtteranceSamples, PocketsphinxUtterancePlan::maximumSamples / 2)
        << "the detector ended the utterances itself: nothing was cut";
    EXPECT_LE(statistics.longestUtteranceSamples, PocketsphinxUtterancePlan::maximumSamples);
    ASSERT_FALSE(results.empty());
    double previousEnd = 0;
    for (const SystemSpeechResult& result : results) {
        EXPECT_GE(result.start, previousEnd) << result.text.toStdString();
        previousEnd = result.end;
    }
    EXPECT_LE(previousEnd, double(babble.size()) / second + 0.05);
}

} // namespace
} // namespace qm
