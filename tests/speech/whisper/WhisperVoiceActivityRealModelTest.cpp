// SPDX-License-Identifier: GPL-3.0-or-later
// The whisper.cpp engine with the Silero voice activity model (the published
// file: see support/models/SileroVadFromWheel.h) on the real Whisper Small
// model: silences skipped, every segment inside the speech it was heard in,
// a half-hour recording held a stretch at a time, and stopping.
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperEngine.h"
#include "base/CancellationError.h"
#include "platform/media/WAVFile.h"
#include "support/EngineThreads.h"
#include "support/models/RealWhisperModel.h"
#include "support/models/SileroVadFromWheel.h"
#include "support/speech/WordErrorRate.h"
#include "SpeechBetweenSilences.h"
#include "../../bench/BenchmarkProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

namespace qm {
namespace {

// Silero's pieces are padded by a few hundredths of a second, and
// whisper.cpp's times come in hundredths.
constexpr float slack = 0.25f;

// Every segment of the result lies inside one piece of the recording's speech.
void expectInsideTheSpeech(const WhisperResult& result, const test::SpeechBetweenSilences& recording)
{
    for (const TranscriptionSegment& segment : result.segments) {
        std::fprintf(stderr, "%8.2f-%8.2f %s\n", double(segment.start), double(segment.end),
                     qPrintable(segment.text));
        EXPECT_TRUE(recording.insideOnePiece(segment.start, segment.end, slack))
            << segment.start << "-" << segment.end << " " << segment.text.toStdString();
    }
}

// One engine with the voice activity model for the whole program.
class WhisperRealVoiceActivityTest : public ::testing::Test {
protected:
    static inline std::shared_ptr<WhisperEngine> engine;
    static inline WhisperCppBackend backend{test::engineThreads()};

    void SetUp() override
    {
        if (!backend.isAvailable())
            GTEST_SKIP() << "this processor lacks the instructions the engine is built for";
        if (engine)
            return;
        const test::SileroVoiceActivityModel vad = test::sileroVoiceActivityModel();
        QM_REQUIRE_FETCHED(vad.fetch);
        const test::RealWhisperModel model = test::realWhisperSmall();
        QM_REQUIRE_FETCHED(model.fetch);
        std::fprintf(stderr, "Silero VAD here: %s\nWhisper Small here: %s\n", qPrintable(vad.description),
                     qPrintable(model.description));
        engine = backend.createFromFile(*model.fetch.path, {}, *vad.fetch.path);
        ASSERT_TRUE(engine);
    }
};

// The sample read twice between silences of 20, 60 and 10 seconds: both
// silences are skipped, every segment starts and ends inside one of the two
// readings (none spans a silence or writes words in it), and both readings
// are there.
TEST_F(WhisperRealVoiceActivityTest, SkipsSilenceWithTheVoiceActivityModel)
{
    const test::SpeechBetweenSilences recording = test::SpeechBetweenSilences::sampleTwice(test::jfkSamplePath());
    const std::vector<WhisperResult> results =
        engine->transcribe(recording.samples, DecodingOptions{}, [] { return true; }, {});
    ASSERT_EQ(results.size(), 1u);
    expectInsideTheSpeech(results.front(), recording);
    const double errors = test::wordErrorRate(recording.said, results.front().text);
    std::fprintf(stderr, "word error rate over both readings: %.3f\n", errors);
    EXPECT_LE(errors, 0.10) << results.front().text.toStdString();
}

struct FileRun {
    WhisperResult result;
    double seconds = 0;
    int windows = 0;
    qint64 peakGrowth = 0; // the most memory held during the run above what was held before it
};

FileRun transcribeFile(WhisperEngine& engine, const std::vector<float>& samples)
{
    const QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(u"recording.wav"_qs);
    writeWAVFile(file, samples, 16000);
    std::atomic_int windows = 0;
    bench::resetPeakResident();
    const qint64 before = bench::statusKiB("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    const std::vector<WhisperResult> results = engine.transcribe(file, DecodingOptions{}, [&] {
        ++windows;
        return true;
    }, {});
    FileRun run;
    run.seconds = double(clock.elapsed()) / 1000.0;
    run.peakGrowth = (bench::statusKiB("VmHWM:") - before) * 1024;
    run.windows = windows;
    if (!results.empty())
        run.result = results.front();
    return run;
}

// A recording of real speech between long silences, decoded from its file a
// stretch at a time: only the speech is decoded (a window or two for each
// piece), every segment lies inside one piece, the words are those said, and
// the window callback is asked as the run goes. The file is never held whole:
// the run adds less memory than the recording's samples alone would take.
void expectDecodedOnlyWhereThereIsSpeech(WhisperEngine& engine, const test::SpeechBetweenSilences& recording,
                                         float expectedSeconds)
{
    ASSERT_GE(recording.seconds(), expectedSeconds);
    // The engine's first file run (over more than one stretch) sets up what
    // every later run reuses.
    transcribeFile(engine, {recording.samples.begin(), recording.samples.begin() + 400 * 16000});
    const FileRun run = transcribeFile(engine, recording.samples);
    expectInsideTheSpeech(run.result, recording);
    const double errors = test::wordErrorRate(recording.said, run.result.text);
    std::fprintf(stderr,
                 "%.0f s of audio (%.0f s of speech in %zu pieces) in %.1f s (real-time factor %.4f), %d windows, "
                 "word error rate %.3f; peak memory during the run %+.0f MB (the recording's samples alone: %.0f "
                 "MB)\n",
                 double(recording.seconds()), double(recording.speechSeconds()), recording.speech.size(), run.seconds,
                 run.seconds / double(recording.seconds()), run.windows, errors, double(run.peakGrowth) / 1e6,
                 double(recording.samples.size() * sizeof(float)) / 1e6);
    EXPECT_LE(errors, 0.15) << run.result.text.toStdString();
    EXPECT_GE(run.windows, int(recording.speech.size()));
    EXPECT_LE(run.windows, 3 * int(recording.speech.size()));
    EXPECT_LT(run.peakGrowth, qint64(recording.samples.size() * sizeof(float)));
}

// Ten minutes: the pieces once, over two stretches.
TEST_F(WhisperRealVoiceActivityTest, ATenMinuteRecordingIsDecodedOnlyWhereThereIsSpeech)
{
    expectDecodedOnlyWhereThereIsSpeech(*engine, test::SpeechBetweenSilences::tenMinutes(test::jfkSamplePath()),
                                        10 * 60.0f);
}

// Just over half an hour: the pieces twice over, in seven stretches.
TEST_F(WhisperRealVoiceActivityTest, AHalfHourRecordingIsDecodedOnlyWhereThereIsSpeech)
{
    expectDecodedOnlyWhereThereIsSpeech(*engine, test::SpeechBetweenSilences::halfHour(test::jfkSamplePath()),
                                        30 * 60.0f);
}

// A stop asked while the third piece of speech is decoded ends the run in
// that window: the window callback's refusal leaves the windows before it as
// the result, a stop request throws, and neither decodes another window.
TEST_F(WhisperRealVoiceActivityTest, AStopEndsTheRunWithinAWindow)
{
    const test::SpeechBetweenSilences recording = test::SpeechBetweenSilences::halfHour(test::jfkSamplePath());
    std::vector<float> opening(recording.samples.begin(),
                               recording.samples.begin() + std::ptrdiff_t(recording.speech.at(4).first * 16000));
    std::atomic_int windows = 0;
    const std::vector<WhisperResult> declined = engine->transcribe(opening, DecodingOptions{}, [&] {
        return ++windows < 3;
    }, {});
    EXPECT_EQ(windows, 3);
    ASSERT_EQ(declined.size(), 1u);
    for (const TranscriptionSegment& segment : declined.front().segments)
        EXPECT_LT(segment.end, recording.speech.at(3).first) << segment.text.toStdString();

    std::stop_source stop;
    windows = 0;
    EXPECT_THROW(engine->transcribe(opening, DecodingOptions{}, [&] {
        if (++windows == 3)
            stop.request_stop();
        return true;
    }, stop.get_token()),
                 CancellationError);
    EXPECT_EQ(windows, 3);
}

} // namespace
} // namespace qm
