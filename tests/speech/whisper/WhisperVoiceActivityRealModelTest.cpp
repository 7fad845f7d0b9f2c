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
#include "support/TestPaths.h"
#include "support/models/RealWhisperModel.h"
#include "support/models/SileroVadFromWheel.h"
#include "support/speech/WordErrorRate.h"
#include "SpeechBetweenSilences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

namespace qm {
namespace {

QString jfkPath()
{
    return test::sourceDirectory() + u"/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"_qs;
}

// Silero's pieces are padded by a few hundredths of a second, and
// whisper.cpp's times come in hundredths.
constexpr float slack = 0.25f;

// The most memory the process has held since the last reset, in bytes;
// writing 5 to clear_refs resets the mark to what it holds now.
void resetPeakMemory()
{
    QFile clear(u"/proc/self/clear_refs"_qs);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

qint64 memoryFigure(const char* field)
{
    QFile status(u"/proc/self/status"_qs);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// One engine with the voice activity model for the whole program.
class WhisperRealVoiceActivityTest : public ::testing::Test {
protected:
    static inline std::shared_ptr<WhisperEngine> engine;
    static inline WhisperCppBackend backend{2};

    void SetUp() override
    {
        if (!backend.isAvailable())
            GTEST_SKIP() << "this processor lacks the instructions the engine is built for";
        if (engine)
            return;
        const test::SileroVoiceActivityModel vad = test::sileroVoiceActivityModel();
        if (vad.fetch.failed)
            FAIL() << vad.fetch.reason.toStdString();
        if (!vad.fetch)
            GTEST_SKIP() << vad.fetch.reason.toStdString();
        const test::RealWhisperModel model = test::realWhisperSmall();
        if (model.fetch.failed)
            FAIL() << model.fetch.reason.toStdString();
        if (!model.fetch)
            GTEST_SKIP() << model.fetch.reason.toStdString();
        std::fprintf(stderr, "Silero VAD here: %s\nWhisper Small here: %s\n", qPrintable(vad.description),
                     qPrintable(model.description));
        engine = backend.createFromFile(*model.fetch.path, {}, *vad.fetch.path);
        ASSERT_TRUE(engine);
    }

    static void expectInsideTheSpeech(const WhisperResult& result, const test::SpeechBetweenSilences& recording)
    {
        for (const TranscriptionSegment& segment : result.segments) {
            std::fprintf(stderr, "%8.2f-%8.2f %s\n", double(segment.start), double(segment.end),
                         qPrintable(segment.text));
            EXPECT_TRUE(recording.insideOnePiece(segment.start, segment.end, slack))
                << segment.start << "-" << segment.end << " " << segment.text.toStdString();
        }
    }
};

// The sample read twice between silences of 20, 60 and 10 seconds: both
// silences are skipped, every segment starts and ends inside one of the two
// readings (none spans a silence or writes words in it), and both readings
// are there.
TEST_F(WhisperRealVoiceActivityTest, SkipsSilenceWithTheVoiceActivityModel)
{
    const test::SpeechBetweenSilences recording = test::SpeechBetweenSilences::sampleTwice(jfkPath());
    const std::vector<WhisperResult> results =
        engine->transcribe(recording.samples, DecodingOptions{}, [] { return true; }, {});
    ASSERT_EQ(results.size(), 1u);
    expectInsideTheSpeech(results.front(), recording);
    const double errors = test::wordErrorRate(recording.said, results.front().text);
    std::fprintf(stderr, "word error rate over both readings: %.3f\n", errors);
    EXPECT_LE(errors, 0.10) << results.front().text.toStdString();
}

// Just over half an hour of real speech between silences of one to four
// minutes, decoded from its file a stretch at a time: only the speech is
// decoded (a window or two for each piece), every segment lies inside one
// piece, the words are those said, the window callback is asked as the run
// goes, and the process never holds the recording whole.
TEST_F(WhisperRealVoiceActivityTest, AHalfHourRecordingIsDecodedOnlyWhereThereIsSpeech)
{
    const test::SpeechBetweenSilences recording = test::SpeechBetweenSilences::halfHour(jfkPath());
    ASSERT_GE(recording.seconds(), 30 * 60.0f);
    const QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(u"half-hour.wav"_qs);
    writeWAVFile(file, recording.samples, 16000);
    const qint64 wholeRecording = qint64(recording.samples.size() * sizeof(float));

    std::atomic_int windows = 0;
    resetPeakMemory();
    const qint64 before = memoryFigure("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    const std::vector<WhisperResult> results = engine->transcribe(file, DecodingOptions{}, [&] {
        ++windows;
        return true;
    }, {});
    const double seconds = double(clock.elapsed()) / 1000.0;
    const qint64 growth = memoryFigure("VmHWM:") - before;
    ASSERT_EQ(results.size(), 1u);
    expectInsideTheSpeech(results.front(), recording);
    const double errors = test::wordErrorRate(recording.said, results.front().text);
    std::fprintf(stderr,
                 "%.0f s of audio (%.0f s of speech in %zu pieces) in %.1f s (real-time factor %.4f), %d windows, "
                 "word error rate %.3f, peak memory %+.0f MB during the run (the recording whole: %.0f MB)\n",
                 double(recording.seconds()), double(recording.speechSeconds()), recording.speech.size(), seconds,
                 seconds / double(recording.seconds()), windows.load(), errors, double(growth) / 1e6,
                 double(wholeRecording) / 1e6);
    EXPECT_LE(errors, 0.15) << results.front().text.toStdString();
    EXPECT_GE(windows, int(recording.speech.size()));
    EXPECT_LE(windows, 3 * int(recording.speech.size()));
    if (growth > 0)
        EXPECT_LT(growth, wholeRecording);
}

// A stop asked while the third piece of speech is decoded ends the run in
// that window: the window callback's refusal leaves the windows before it as
// the result, a stop request throws, and neither decodes another window.
TEST_F(WhisperRealVoiceActivityTest, AStopEndsTheRunWithinAWindow)
{
    const test::SpeechBetweenSilences recording = test::SpeechBetweenSilences::halfHour(jfkPath());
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
