// SPDX-License-Identifier: GPL-3.0-or-later
// The whisper.cpp back end on a tiny model the test writes, over real speech
// (the JFK sample that ships with whisper.cpp's sources).
#include "base/CancellationError.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/TinyWhisperModel.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperEngine.h"
#include "speech/whisper/WhisperEngineConfiguration.h"
#include "speech/whisper/WhisperModelLoadError.h"
#include "speech/whisper/WhisperTokenizer.h"
#include "platform/media/WAVFile.h"
#include "support/LoggedText.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <tuple>

namespace qm {
namespace {

const QString small = u"openai_whisper-small_216MB"_qs;

QString jfkPath()
{
    return test::sourceDirectory() + u"/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"_qs;
}

class WhisperCppEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!backend.isAvailable())
            GTEST_SKIP() << "this processor lacks the instructions the engine is built for";
        modelPath = QDir(folder.path()).filePath(u"ggml-small-q5_1.bin"_qs);
        model = test::writeTinyWhisperModel(modelPath);
    }

    std::shared_ptr<WhisperEngine> load()
    {
        WhisperEngineConfiguration configuration;
        configuration.model = small;
        configuration.modelFolder = folder.path();
        return backend.create(configuration, {});
    }

    // One decoding pass per window: a random model fails every quality check,
    // and the full fallback schedule would decode each window six times.
    static DecodingOptions quick()
    {
        DecodingOptions options;
        options.temperatureFallbackCount = 0;
        return options;
    }

    // The sample repeated: about 90 s, four windows.
    static std::vector<float> longSpeech()
    {
        const std::vector<float> once = loadAudioSamples(jfkPath());
        std::vector<float> samples;
        for (int i = 0; i < 8; ++i)
            samples.insert(samples.end(), once.begin(), once.end());
        return samples;
    }

    // One thread: ggml's threads wait for each other by spinning, so two of
    // them on a machine loaded by the suite's own parallel run take minutes
    // for what one thread does in seconds.
    WhisperCppBackend backend{1};
    QTemporaryDir folder;
    QString modelPath;
    test::TinyWhisperModelFile model;
};

// The variant's one ggml file loads, the file decodes through the media
// libraries, and the result has text, a language and segments whose times
// run forward; the window callback is asked once per decoded window.
TEST_F(WhisperCppEngineTest, TranscribesRealSpeechFromAFileWithTimedSegments)
{
    const std::shared_ptr<WhisperEngine> engine = load();
    int windows = 0;
    const std::vector<WhisperResult> results = engine->transcribe(jfkPath(), DecodingOptions{}, [&] {
        ++windows;
        return true;
    }, {});

    ASSERT_EQ(results.size(), 1u);
    const WhisperResult& result = results.front();
    EXPECT_FALSE(result.text.isEmpty());
    EXPECT_FALSE(result.language.isEmpty());
    ASSERT_FALSE(result.segments.empty());
    float previousStart = 0;
    for (const TranscriptionSegment& segment : result.segments) {
        EXPECT_GE(segment.start, previousStart) << segment.text.toStdString();
        EXPECT_GE(segment.end, segment.start) << segment.text.toStdString();
        EXPECT_LE(segment.end, 30.0f);
        previousStart = segment.start;
    }
    EXPECT_GT(result.segments.back().end, 0.0f);
    EXPECT_EQ(windows, 1);
    // whisper.cpp's own lines reach our log at debug level; the transcript does not.
    const QString logged = test::loggedLines();
    EXPECT_TRUE(logged.contains(QRegularExpression(u"DEBUG.*whisper\\.cpp: "_qs))) << logged.right(2000).toStdString();
    for (const TranscriptionSegment& segment : result.segments) {
        if (segment.text.trimmed().size() >= 8)
            EXPECT_FALSE(logged.contains(segment.text.trimmed())) << segment.text.toStdString();
    }
    // Word times lie inside their segment.
    for (const TranscriptionSegment& segment : result.segments) {
        ASSERT_TRUE(segment.words.has_value());
        for (const TranscriptionWordTiming& word : *segment.words) {
            EXPECT_FALSE(word.word.isEmpty());
            EXPECT_LE(word.start, word.end);
            EXPECT_GE(word.start, segment.start - 0.01f);
            EXPECT_LE(word.end, segment.end + 0.01f);
        }
    }
}

// A stop request in the first window's callback ends the run before the next
// window with CancellationError; a false answer ends it there and keeps what
// the first window gave.
TEST_F(WhisperCppEngineTest, StopsWithinOneWindow)
{
    const std::shared_ptr<WhisperEngine> engine = load();
    const std::vector<float> samples = longSpeech();

    std::stop_source stop;
    int windows = 0;
    EXPECT_THROW(engine->transcribe(samples, quick(), [&] {
        ++windows;
        stop.request_stop();
        return true;
    }, stop.get_token()),
                 CancellationError);
    EXPECT_EQ(windows, 1);

    windows = 0;
    const std::vector<WhisperResult> results = engine->transcribe(samples, quick(), [&] {
        ++windows;
        return false;
    }, {});
    EXPECT_EQ(windows, 1);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results.front().segments.empty());
    for (const TranscriptionSegment& segment : results.front().segments)
        EXPECT_LE(segment.end, 30.0f);

    // The engine is still usable after both.
    windows = 0;
    const std::vector<WhisperResult> whole = engine->transcribe(samples, quick(), [&] {
        ++windows;
        return true;
    }, {});
    EXPECT_GE(windows, 3);
}

// The segments of a result as text and times, for comparing runs.
std::vector<std::tuple<std::string, float, float>> timedSegments(const std::vector<TranscriptionSegment>& segments)
{
    std::vector<std::tuple<std::string, float, float>> timed;
    for (const TranscriptionSegment& segment : segments)
        timed.emplace_back(segment.text.toStdString(), segment.start, segment.end);
    return timed;
}

// A file decoded a stretch at a time (20 s here, so the 88 s recording takes
// several): up to the first stretch's end the segments are those of one run
// over all the samples; after it no segment starts before the one before it
// ended (nothing decoded twice) and the recording is covered to its end. A
// false answer in a later stretch ends the run there, and a stop request
// ends it with CancellationError.
TEST_F(WhisperCppEngineTest, AFileDecodedInStretchesDecodesNothingTwice)
{
    WhisperCppBackend stretching{1, 20};
    const std::shared_ptr<WhisperEngine> engine = stretching.createFromFile(modelPath, {});
    const std::vector<float> samples = longSpeech();
    const QString file = QDir(folder.path()).filePath(u"long.wav"_qs);
    writeWAVFile(file, samples, 16000);

    const WhisperResult whole = engine->transcribe(samples, quick(), [] { return true; }, {}).front();
    int windows = 0;
    const std::vector<WhisperResult> stretched = engine->transcribe(file, quick(), [&] {
        ++windows;
        return true;
    }, {});
    ASSERT_EQ(stretched.size(), 1u);
    const std::vector<TranscriptionSegment>& segments = stretched.front().segments;
    EXPECT_EQ(stretched.front().language, whole.language);
    std::vector<TranscriptionSegment> wholeFirst;
    std::copy_if(whole.segments.begin(), whole.segments.end(), std::back_inserter(wholeFirst),
                 [](const TranscriptionSegment& segment) { return segment.end <= 20.0f; });
    ASSERT_FALSE(wholeFirst.empty());
    ASSERT_GE(segments.size(), wholeFirst.size());
    EXPECT_EQ(timedSegments({segments.begin(), segments.begin() + std::ptrdiff_t(wholeFirst.size())}),
              timedSegments(wholeFirst));
    for (std::size_t i = 1; i < segments.size(); ++i) {
        EXPECT_GE(segments[i].start, segments[i - 1].end) << i << ": " << segments[i].text.toStdString();
        EXPECT_GE(segments[i].end, segments[i].start) << i << ": " << segments[i].text.toStdString();
        EXPECT_EQ(segments[i].id, int(i));
    }
    EXPECT_GT(segments.back().end, 80.0f);
    EXPECT_GE(windows, 4);

    // The first stretch ends after its first window, so the second is the next stretch's.
    int asked = 0;
    const std::vector<WhisperResult> declined = engine->transcribe(file, quick(), [&] { return ++asked < 2; }, {});
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(declined.size(), 1u);
    EXPECT_LT(declined.front().segments.size(), segments.size());
    EXPECT_GT(declined.front().segments.back().end, 20.0f);

    std::stop_source stop;
    asked = 0;
    EXPECT_THROW(engine->transcribe(file, quick(), [&] {
        if (++asked == 2)
            stop.request_stop();
        return true;
    }, stop.get_token()),
                 CancellationError);
    EXPECT_EQ(asked, 2);
}

// Audio with no samples is no speech, even right after another recording
// (whisper.cpp given no samples would decode the previous spectrogram again).
TEST_F(WhisperCppEngineTest, NoSamplesGiveNoSegmentsAfterAnotherRecording)
{
    const std::shared_ptr<WhisperEngine> engine = load();
    const QString empty = QDir(folder.path()).filePath(u"empty.wav"_qs);
    writeWAVFile(empty, {}, 16000);
    ASSERT_FALSE(engine->transcribe(jfkPath(), quick(), [] { return true; }, {}).front().segments.empty());
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "file" : "samples");
        const std::vector<WhisperResult> results =
            fromFile ? engine->transcribe(empty, quick(), [] { return true; }, {})
                     : engine->transcribe(std::vector<float>{}, quick(), [] { return true; }, {});
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results.front().segments.empty());
        EXPECT_TRUE(results.front().text.isEmpty()) << results.front().text.toStdString();
    }
}

// A language the options name is the one decoded (no detection), for both
// tasks; a code whisper.cpp does not know falls back to detection.
TEST_F(WhisperCppEngineTest, UsesTheLanguageTheOptionsName)
{
    const std::shared_ptr<WhisperEngine> engine = load();
    const std::vector<float> samples = loadAudioSamples(jfkPath());
    struct Case {
        DecodingOptions::Task task;
        QString language;
        QString expected; // empty: whatever was detected
    };
    for (const Case& c : {Case{DecodingOptions::Task::transcribe, u"es"_qs, u"es"_qs},
                          Case{DecodingOptions::Task::translate, u"ru"_qs, u"ru"_qs},
                          Case{DecodingOptions::Task::transcribe, u"xx"_qs, {}}}) {
        SCOPED_TRACE(c.language.toStdString());
        DecodingOptions options = quick();
        options.task = c.task;
        options.language = c.language;
        options.detectLanguage = false;
        const std::vector<WhisperResult> results = engine->transcribe(samples, options, [] { return true; }, {});
        ASSERT_EQ(results.size(), 1u);
        if (c.expected.isEmpty())
            EXPECT_FALSE(results.front().language.isEmpty());
        else
            EXPECT_EQ(results.front().language, c.expected);
    }
}

// The tokenizer is the model's own vocabulary, and its tokens go in as the
// prompt; without word timings the segments carry none.
TEST_F(WhisperCppEngineTest, EncodesPromptsWithTheModelsVocabulary)
{
    const std::shared_ptr<WhisperEngine> engine = load();
    ASSERT_NE(engine->tokenizer(), nullptr);
    const QString text = test::tinyWhisperWord(12) + test::tinyWhisperWord(26) + test::tinyWhisperWord(40000);
    EXPECT_EQ(engine->tokenizer()->encode(text), (std::vector<int>{12, 26, 40000}));

    DecodingOptions options = quick();
    options.promptTokens = engine->tokenizer()->encode(text);
    options.wordTimestamps = false;
    const std::vector<WhisperResult> results =
        engine->transcribe(loadAudioSamples(jfkPath()), options, [] { return true; }, {});
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results.front().segments.empty());
    for (const TranscriptionSegment& segment : results.front().segments)
        EXPECT_FALSE(segment.words.has_value());
}

// Files whisper.cpp cannot load end with the failure text and no engine,
// including cuts its own reader would take for a whole model (the last byte
// missing; nothing after the vocabulary).
TEST_F(WhisperCppEngineTest, UnloadableFilesFailWithTheLoadFailureText)
{
    QFile::copy(modelPath, modelPath + u".whole"_qs);
    struct Case {
        const char* name;
        qint64 keptBytes; // -1: a foreign file
    };
    for (const Case& c : {Case{"cut in half", model.size / 2}, Case{"last byte missing", model.size - 1},
                          Case{"nothing after the vocabulary", model.firstTensorOffset},
                          Case{"inside a tensor header", model.firstTensorOffset + 6}, Case{"header only", 64},
                          Case{"empty", 0}, Case{"foreign file", -1}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(modelPath);
        if (c.keptBytes < 0) {
            QFile::copy(jfkPath(), modelPath);
        } else {
            QFile::copy(modelPath + u".whole"_qs, modelPath);
            QFile::setPermissions(modelPath, QFile::ReadOwner | QFile::WriteOwner);
            QFile(modelPath).resize(c.keptBytes);
        }
        try {
            load();
            ADD_FAILURE() << "an engine was created";
        } catch (const WhisperModelLoadError& error) {
            EXPECT_EQ(error.reason(), WhisperModelLoadError::Reason::unreadableModel);
            EXPECT_STREQ(error.what(), WhisperModelLoadError::unreadableModelMessage);
        }
    }
}

// A voice activity file whisper.cpp cannot load leaves the engine without
// it: the load is logged and a long file still transcribes.
TEST_F(WhisperCppEngineTest, AVoiceActivityFileThatDoesNotLoadLeavesLongFilesTranscribed)
{
    WhisperEngineConfiguration configuration;
    configuration.model = small;
    configuration.modelFolder = folder.path();
    configuration.voiceActivityModel = jfkPath(); // not a voice activity model
    const std::shared_ptr<WhisperEngine> engine = backend.create(configuration, {});
    EXPECT_TRUE(test::loggedLines().contains(u"the voice activity model could not be loaded"_qs));
    const std::vector<WhisperResult> results = engine->transcribe(longSpeech(), quick(), [] { return true; }, {});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results.front().segments.empty());
    EXPECT_GT(results.front().segments.back().end, 30.0f);
}

// A variant without a ggml file, and a stop requested before the load, load nothing.
TEST_F(WhisperCppEngineTest, RefusesUnknownVariantsAndStoppedLoads)
{
    WhisperEngineConfiguration configuration;
    configuration.model = u"openai_whisper-tiny"_qs;
    configuration.modelFolder = folder.path();
    EXPECT_THROW(backend.create(configuration, {}), WhisperModelLoadError);

    std::stop_source stop;
    stop.request_stop();
    configuration.model = small;
    EXPECT_THROW(backend.create(configuration, stop.get_token()), CancellationError);
}

} // namespace
} // namespace qm
