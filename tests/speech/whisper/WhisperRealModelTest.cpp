// SPDX-License-Identifier: GPL-3.0-or-later
// The whisper.cpp engine on the real Whisper Small model (see
// support/models/RealWhisperModel.h for which file): language detection,
// translation, times, silence and cancelling, over real and synthesized speech.
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperEngine.h"
#include "speech/whisper/WhisperTokenizer.h"
#include "support/EngineThreads.h"
#include "support/models/RealWhisperModel.h"
#include "support/speech/LibriVox.h"
#include "support/speech/SynthesizedSpeech.h"
#include "support/speech/WordErrorRate.h"
#include "SpeechBetweenSilences.h"
#include "WhisperCliReference.h"
#include "platform/media/WAVFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>

namespace qm {
namespace {

const QString jfkSentence = u"And so my fellow Americans, ask not what your country can do for you, ask what you can "
                            u"do for your country."_qs;

constexpr float rate = 16000.0f;

// How closely a file decoded in stretches must follow one run over all its
// samples.
enum class StretchMatch {
    // The same segments with the same times, the same text and words.
    exact,
    // The same words in the same order, none lost or doubled at a seam, each
    // within half a second of its time in one run. A stretch shorter than a
    // window starts windows where one run never does, so the model may write
    // a word at a seam in other case, and a segment may end a little apart.
    sameWords,
};

// The LibriVox reading through the engine, its word error rate, and the same
// samples in a file for whisper-cli.
struct LibriVoxRun {
    QTemporaryDir folder;
    QString reference;
    QString wav;
    float duration = 0;
    WhisperResult result;
    double errors = 0;
};

// One engine for the whole program: loading Whisper Small takes seconds.
class WhisperRealModelTest : public ::testing::Test {
protected:
    static inline std::shared_ptr<WhisperEngine> engine;
    static inline QString modelPath;
    static inline WhisperCppBackend backend{test::engineThreads()};

    void SetUp() override
    {
        if (!backend.isAvailable())
            GTEST_SKIP() << "this processor lacks the instructions the engine is built for";
        if (engine)
            return;
        const test::RealWhisperModel model = test::realWhisperSmall();
        QM_REQUIRE_FETCHED(model.fetch);
        std::fprintf(stderr, "Whisper Small here: %s\n", qPrintable(model.description));
        modelPath = *model.fetch.path;
        engine = backend.createFromFile(modelPath, {});
        ASSERT_TRUE(engine);
    }

    static void expectStretchesToMatchOneRun(int rounds, int stretchSeconds, StretchMatch match);
    static std::unique_ptr<LibriVoxRun> librivoxRun();

    static WhisperResult run(const std::vector<float>& samples, DecodingOptions options = {})
    {
        const std::vector<WhisperResult> results = engine->transcribe(samples, options, [] { return true; }, {});
        return results.empty() ? WhisperResult{} : results.front();
    }
};

// Speech in each interface language is detected as it (Auto, not told) and
// written in it; the word error rate on the synthesized voice is printed.
// espeak-ng's Russian voice at its usual pace is one Whisper hears as Polish
// about as often as Russian; read slower, as a careful reader would, it is
// heard as Russian. All three are read at that pace.
TEST_F(WhisperRealModelTest, EachLanguageIsDetectedAndWrittenInIt)
{
    constexpr int carefulPace = 100; // words per minute
    const std::pair<const char*, QString> sentences[] = {
        {"en", u"The weather was cold this morning, so we stayed at home and read our books."_qs},
        {"es", u"Esta mañana hacía mucho frío, así que nos quedamos en casa y leímos nuestros libros."_qs},
        {"ru", u"Сегодня утром было очень холодно, поэтому мы остались дома и читали книги."_qs},
    };
    for (const auto& [code, text] : sentences) {
        const QString language = QString::fromLatin1(code);
        const WhisperResult result = run(test::espeakSpeech(text, language, carefulPace));
        const double rate = test::wordErrorRate(text, result.text);
        std::fprintf(stderr, "%s: detected as %s, word error rate %.3f: %s\n", code, qPrintable(result.language), rate,
                     qPrintable(result.text));
        EXPECT_EQ(result.language, language) << result.text.toStdString();
        EXPECT_LE(rate, 0.6) << code << ": " << result.text.toStdString();
    }
}

// The translate task writes Spanish speech in English.
TEST_F(WhisperRealModelTest, TheTranslateTaskWritesSpanishSpeechInEnglish)
{
    const QString spanish = u"Mi hermano compró un coche nuevo la semana pasada."_qs;
    DecodingOptions options;
    options.task = DecodingOptions::Task::translate;
    options.language = u"es"_qs;
    options.detectLanguage = false;
    const WhisperResult result = run(test::espeakSpeech(spanish, u"es"_qs), options);
    const QStringList words = test::scoredWords(result.text);
    std::fprintf(stderr, "translated: %s\n", qPrintable(result.text));
    EXPECT_TRUE(words.contains(u"brother"_qs)) << result.text.toStdString();
    EXPECT_TRUE(words.contains(u"car"_qs)) << result.text.toStdString();
    EXPECT_FALSE(words.contains(u"hermano"_qs)) << result.text.toStdString();
}

// The LibriVox recordings joined with half-second pauses, and what was said.
std::pair<std::vector<float>, QString> librivoxReading()
{
    std::vector<float> samples;
    QString reference;
    const auto sentences = test::librivoxSentences().value();
    for (const auto& [fileID, said] : sentences) {
        samples.insert(samples.end(), 8000, 0.0f);
        const std::vector<float> speech = loadAudioSamples(test::librivoxFolder() + u'/' + fileID + u".wav"_qs);
        samples.insert(samples.end(), speech.begin(), speech.end());
        reference += said + u' ';
    }
    return {samples, reference};
}

std::unique_ptr<LibriVoxRun> WhisperRealModelTest::librivoxRun()
{
    auto run = std::make_unique<LibriVoxRun>();
    const auto [samples, reference] = librivoxReading();
    run->reference = reference;
    run->duration = float(samples.size()) / rate;
    run->wav = QDir(run->folder.path()).filePath(u"librivox.wav"_qs);
    writeWAVFile(run->wav, samples, 16000);
    run->result = WhisperRealModelTest::run(samples);
    run->errors = test::wordErrorRate(reference, run->result.text);
    return run;
}

// whisper-cli's word error rate on the reading, with its own arguments added.
std::optional<double> whisperCliErrors(const LibriVoxRun& run, const QString& model, const QStringList& arguments,
                                       QString& text, QString& error)
{
    const std::optional<QString> cli = test::WhisperCliReference::program(error);
    if (!cli)
        return std::nullopt;
    const std::optional<QString> transcript = test::WhisperCliReference::transcribe(*cli, model, run.wav, arguments, error);
    if (!transcript)
        return std::nullopt;
    text = *transcript;
    return test::wordErrorRate(run.reference, *transcript);
}

// The LibriVox recordings: the word error rate within one point of
// whisper.cpp's own whisper-cli decoding greedily, as the engine does, on the
// same model file in this run; and every segment and word lies inside the
// audio, in order.
TEST_F(WhisperRealModelTest, LibriVoxIsWithinAPointOfGreedyWhisperCliAndItsTimesRunForward)
{
    ASSERT_TRUE(test::librivoxSentences()) << "pocketsphinx-testdata is not installed";
    const auto run = librivoxRun();
    QString greedy;
    QString error;
    const std::optional<double> greedyErrors = whisperCliErrors(*run, modelPath, {u"-bs"_qs, u"1"_qs}, greedy, error);
    ASSERT_TRUE(greedyErrors) << error.toStdString();
    std::fprintf(stderr, "LibriVox (%.1f s) word error rate: engine %.3f, whisper-cli greedy %.3f\n",
                 double(run->duration), run->errors, *greedyErrors);
    const WhisperResult& result = run->result;
    EXPECT_LE(run->errors, *greedyErrors + 0.01) << result.text.toStdString() << "\nwhisper-cli: " << greedy.toStdString();
    EXPECT_EQ(result.language, u"en"_qs);
    ASSERT_FALSE(result.segments.empty());
    float previousStart = 0;
    float previousWordStart = 0;
    for (const TranscriptionSegment& segment : result.segments) {
        EXPECT_GE(segment.start, previousStart) << segment.text.toStdString();
        EXPECT_GE(segment.end, segment.start) << segment.text.toStdString();
        EXPECT_LE(segment.end, run->duration + 0.5f) << segment.text.toStdString();
        previousStart = segment.start;
        for (const TranscriptionWordTiming& word : segment.words.value_or(std::vector<TranscriptionWordTiming>{})) {
            EXPECT_GE(word.start, previousWordStart - 0.05f) << word.word.toStdString();
            EXPECT_GE(word.end, word.start) << word.word.toStdString();
            EXPECT_LE(word.end, run->duration + 0.5f) << word.word.toStdString();
            previousWordStart = word.start;
        }
    }
}

// The same reading within one point of whisper-cli with its own defaults
// (beam search of five), which decodes several times as long.
TEST_F(WhisperRealModelTest, LibriVoxIsWithinAPointOfWhisperCliBeamSearch)
{
    ASSERT_TRUE(test::librivoxSentences()) << "pocketsphinx-testdata is not installed";
    const auto run = librivoxRun();
    QString beam;
    QString error;
    const std::optional<double> beamErrors = whisperCliErrors(*run, modelPath, {}, beam, error);
    ASSERT_TRUE(beamErrors) << error.toStdString();
    std::fprintf(stderr, "LibriVox (%.1f s) word error rate: engine %.3f, whisper-cli %.3f (its defaults, beam 5)\n",
                 double(run->duration), run->errors, *beamErrors);
    EXPECT_LE(run->errors, *beamErrors + 0.01) << run->result.text.toStdString() << "\nwhisper-cli: "
                                               << beam.toStdString();
}

// The segments of a result with their times, and its words, for comparing runs.
std::vector<std::tuple<std::string, float, float>> timedSegments(const WhisperResult& result)
{
    std::vector<std::tuple<std::string, float, float>> timed;
    for (const TranscriptionSegment& segment : result.segments)
        timed.emplace_back(segment.text.toStdString(), segment.start, segment.end);
    return timed;
}

std::vector<TranscriptionWordTiming> wordsOf(const WhisperResult& result)
{
    std::vector<TranscriptionWordTiming> words;
    for (const TranscriptionSegment& segment : result.segments) {
        const auto segmentWords = segment.words.value_or(std::vector<TranscriptionWordTiming>{});
        words.insert(words.end(), segmentWords.begin(), segmentWords.end());
    }
    return words;
}

// The LibriVox recordings read `rounds` times over with pauses, decoded from
// their file `stretchSeconds` at a time, against one run over all the
// samples. Word times are not compared exactly: whisper.cpp refines them
// against the signal energy at the segment's offset from the start of the
// audio it was given, which in one run is the recording's start and in a
// stretch the stretch's; the largest difference is printed.
void WhisperRealModelTest::expectStretchesToMatchOneRun(int rounds, int stretchSeconds, StretchMatch match)
{
    const auto sentences = test::librivoxSentences();
    ASSERT_TRUE(sentences) << "pocketsphinx-testdata is not installed";
    std::vector<float> samples;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [fileID, said] : *sentences) {
            samples.insert(samples.end(), 12000, 0.0f);
            const std::vector<float> speech = loadAudioSamples(test::librivoxFolder() + u'/' + fileID + u".wav"_qs);
            samples.insert(samples.end(), speech.begin(), speech.end());
        }
    }
    const QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(u"rounds.wav"_qs);
    writeWAVFile(file, samples, 16000);
    const WhisperCppBackend stretching{test::engineThreads(), stretchSeconds};
    const std::shared_ptr<WhisperEngine> stretchEngine =
        stretching.createFromFile(*test::realWhisperSmall().fetch.path, {});

    const WhisperResult whole = run(samples);
    const WhisperResult stretched = stretchEngine->transcribe(file, DecodingOptions{}, [] { return true; }, {}).front();
    if (match == StretchMatch::exact) {
        EXPECT_EQ(timedSegments(stretched), timedSegments(whole));
        EXPECT_EQ(stretched.text, whole.text);
    } else {
        EXPECT_EQ(test::scoredWords(stretched.text), test::scoredWords(whole.text)) << stretched.text.toStdString();
    }
    EXPECT_EQ(stretched.language, whole.language);
    const std::vector<TranscriptionWordTiming> words = wordsOf(stretched);
    const std::vector<TranscriptionWordTiming> wholeWords = wordsOf(whole);
    ASSERT_EQ(words.size(), wholeWords.size());
    float largest = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (match == StretchMatch::exact) {
            EXPECT_EQ(words[i].word, wholeWords[i].word) << i;
        } else {
            EXPECT_EQ(words[i].word.trimmed().toLower(), wholeWords[i].word.trimmed().toLower()) << i;
        }
        largest = std::max({largest, std::abs(words[i].start - wholeWords[i].start),
                            std::abs(words[i].end - wholeWords[i].end)});
    }
    std::fprintf(stderr, "%.0f s in %d s stretches: %zu segments, %zu words alike; word times differ by at most %.2f s\n",
                 double(samples.size()) / double(rate), stretchSeconds, whole.segments.size(), words.size(),
                 double(largest));
    if (match == StretchMatch::sameWords) {
        EXPECT_LE(largest, 0.5f);
    }
    ASSERT_FALSE(whole.segments.empty());
    // The last segment ends near the recording's end: no stretch was lost.
    EXPECT_GT(whole.segments.back().end, float(samples.size()) / rate - 10.0f);
}

// One reading (about half a minute) in stretches of ten seconds: each
// window of the run spans several stretches.
TEST_F(WhisperRealModelTest, AFileDecodedInShortStretchesHasTheWordsOfOneRun)
{
    expectStretchesToMatchOneRun(1, 10, StretchMatch::sameWords);
}

// The reading four times over (about two minutes) in stretches of 30
// seconds: three stretches, each ending inside the run's windows, and the
// segments of one run to the letter.
TEST_F(WhisperRealModelTest, AFileReadFourTimesDecodedInStretchesHasTheSegmentsOfOneRun)
{
    expectStretchesToMatchOneRun(4, 30, StretchMatch::exact);
}

// Silence and a steady hiss are no speech: the engine writes no words.
TEST_F(WhisperRealModelTest, SilenceAndHissGiveNoWords)
{
    std::vector<float> silence(std::size_t(20 * rate), 0.0f);
    std::vector<float> hiss(std::size_t(20 * rate));
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    for (float& sample : hiss)
        sample = noise(random);
    for (const auto& [name, samples] : {std::pair("silence", silence), std::pair("hiss", hiss)}) {
        const WhisperResult result = run(samples);
        EXPECT_TRUE(test::scoredWords(result.text).isEmpty()) << name << ": " << result.text.toStdString();
    }
}

// A stop asked in the first window of a long recording ends the run there.
TEST_F(WhisperRealModelTest, AStopInTheFirstWindowEndsTheRunThere)
{
    const std::vector<float> once = loadAudioSamples(test::jfkSamplePath());
    std::vector<float> samples;
    for (int i = 0; i < 8; ++i)
        samples.insert(samples.end(), once.begin(), once.end());
    std::atomic_int windows = 0;
    const std::vector<WhisperResult> results = engine->transcribe(samples, DecodingOptions{}, [&] {
        ++windows;
        return false;
    }, {});
    EXPECT_EQ(windows, 1);
    const QString text = results.empty() ? QString() : results.front().text;
    EXPECT_LE(test::scoredWords(text).size(), test::scoredWords(jfkSentence).size() * 3) << text.toStdString();
}

// The sample through the engine: its sentence within 10% word error rate.
TEST_F(WhisperRealModelTest, TheSampleIsItsSentence)
{
    const WhisperResult result = run(loadAudioSamples(test::jfkSamplePath()));
    EXPECT_LE(test::wordErrorRate(jfkSentence, result.text), 0.10) << result.text.toStdString();
    EXPECT_EQ(result.language, u"en"_qs);
}

// Two Russian sentences as a live session's chunks, Russian being a language
// the system engine lacks: the second decoded after the first's text, as
// captions hand it over, is written as well as without it, and the earlier
// text is not written again.
TEST_F(WhisperRealModelTest, AChunkDecodedAfterTheTextBeforeItWritesItsOwnWordsOnly)
{
    constexpr int carefulPace = 100; // words per minute, as Russian is heard as Russian
    const QString first = u"Сегодня утром было очень холодно."_qs;
    const QString second = u"Поэтому мы остались дома и читали книги."_qs;
    DecodingOptions options;
    options.language = u"ru"_qs;
    options.detectLanguage = false;
    const WhisperResult heardFirst = run(test::espeakSpeech(first, u"ru"_qs, carefulPace), options);
    const WhisperTokenizer* tokenizer = engine->tokenizer();
    ASSERT_TRUE(tokenizer);
    DecodingOptions prompted = options;
    prompted.addEarlierText(heardFirst.text, [tokenizer](const QString& text) { return tokenizer->encode(text); });
    ASSERT_TRUE(prompted.promptTokens && !prompted.promptTokens->empty());

    const std::vector<float> audio = test::espeakSpeech(second, u"ru"_qs, carefulPace);
    const WhisperResult alone = run(audio, options);
    const WhisperResult after = run(audio, prompted);
    const double aloneRate = test::wordErrorRate(second, alone.text);
    const double afterRate = test::wordErrorRate(second, after.text);
    std::fprintf(stderr, "first: %s\nalone (%.3f): %s\nafter it (%.3f): %s\n", qPrintable(heardFirst.text), aloneRate,
                 qPrintable(alone.text), afterRate, qPrintable(after.text));
    EXPECT_LE(afterRate, aloneRate + 0.15) << after.text.toStdString();
    EXPECT_LE(afterRate, 0.5) << after.text.toStdString();
    EXPECT_FALSE(after.text.contains(u"холодно"_qs, Qt::CaseInsensitive)) << after.text.toStdString();
}

} // namespace
} // namespace qm
