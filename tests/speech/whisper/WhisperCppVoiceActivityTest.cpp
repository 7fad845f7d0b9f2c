// SPDX-License-Identifier: GPL-3.0-or-later
// The whisper.cpp engine with a voice activity model, both generated (a tiny
// Whisper model and a Silero-layout model that hears a 1 kHz tone as
// speech): only the speech is decoded, every segment inside the speech it
// was heard in, from samples and from a file read a stretch at a time.
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/TinyWhisperModel.h"
#include "speech/whisper/ToneVoiceActivityModel.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperEngine.h"
#include "platform/media/WAVFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace qm {
namespace {

constexpr float rate = 16000.0f;

// Tone and silence in turn, and where the tone lies.
struct ToneRecording {
    std::vector<float> samples;
    std::vector<std::pair<float, float>> speech;

    void silence(double seconds) { samples.resize(samples.size() + std::size_t(seconds * rate), 0.0f); }
    void tone(double seconds)
    {
        const float start = float(samples.size()) / rate;
        const std::vector<float> tone = test::voiceActivityTone(seconds);
        samples.insert(samples.end(), tone.begin(), tone.end());
        speech.emplace_back(start, float(samples.size()) / rate);
    }
};

class WhisperCppVoiceActivityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!backend.isAvailable())
            GTEST_SKIP() << "this processor lacks the instructions the engine is built for";
        modelPath = QDir(folder.path()).filePath(u"ggml-tiny-test.bin"_qs);
        test::writeTinyWhisperModel(modelPath);
        vadPath = QDir(folder.path()).filePath(u"ggml-silero-tone.bin"_qs);
        ASSERT_TRUE(test::writeToneVoiceActivityModel(vadPath));
    }

    // One pass per window: the random model fails every quality check.
    static DecodingOptions quick()
    {
        DecodingOptions options;
        options.temperatureFallbackCount = 0;
        return options;
    }

    struct Run {
        WhisperResult result;
        int windows = 0;
    };

    Run transcribe(WhisperEngine& engine, const std::vector<float>& samples, bool fromFile)
    {
        std::atomic_int windows = 0;
        const auto counted = [&] {
            ++windows;
            return true;
        };
        std::vector<WhisperResult> results;
        if (fromFile) {
            const QString file = QDir(folder.path()).filePath(u"recording.wav"_qs);
            writeWAVFile(file, samples, 16000);
            results = engine.transcribe(file, quick(), counted, {});
        } else {
            results = engine.transcribe(samples, quick(), counted, {});
        }
        return {results.empty() ? WhisperResult{} : results.front(), windows};
    }

    static void expectInside(const WhisperResult& result, const ToneRecording& recording)
    {
        for (const TranscriptionSegment& segment : result.segments) {
            const bool inside = std::any_of(recording.speech.begin(), recording.speech.end(), [&](const auto& piece) {
                return segment.start >= piece.first - 0.25f && segment.end <= piece.second + 0.25f;
            });
            EXPECT_TRUE(inside) << segment.start << "-" << segment.end << segment.text.toStdString();
        }
    }

    QTemporaryDir folder;
    QString modelPath;
    QString vadPath;
    // One thread, stretches of a minute: a file of two minutes is read in
    // several.
    WhisperCppBackend backend{1, 60};
};

// Three pieces of "speech" between silences of 20 to 45 seconds: each piece
// is decoded (a window at least), the silences are not, and no segment lies
// outside a piece or reaches across a silence, from samples and from a file.
TEST_F(WhisperCppVoiceActivityTest, OnlyTheSpeechIsDecodedAndEverySegmentLiesInsideIt)
{
    ToneRecording recording;
    for (const double gap : {20.0, 45.0, 40.0}) {
        recording.silence(gap);
        recording.tone(4.0);
    }
    recording.silence(10.0);
    const std::shared_ptr<WhisperEngine> engine = backend.createFromFile(modelPath, {}, vadPath);
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "samples");
        const Run run = transcribe(*engine, recording.samples, fromFile);
        EXPECT_FALSE(run.result.segments.empty());
        expectInside(run.result, recording);
        EXPECT_GE(run.windows, 3);
        EXPECT_LE(run.windows, 9);
    }
    // Without the model the silences are decoded too.
    const Run everything = transcribe(*backend.createFromFile(modelPath, {}), recording.samples, false);
    EXPECT_GE(everything.windows, 5);
}

// Speech with no silence in it for longer than a stretch: the file is still
// read a stretch at a time, its windows stopping a lookahead before each
// stretch's end, and every segment lies inside the recording.
TEST_F(WhisperCppVoiceActivityTest, SpeechLongerThanAStretchIsDecodedAStretchAtATime)
{
    ToneRecording recording;
    recording.tone(150.0);
    const std::shared_ptr<WhisperEngine> engine = backend.createFromFile(modelPath, {}, vadPath);
    const Run run = transcribe(*engine, recording.samples, true);
    EXPECT_FALSE(run.result.segments.empty());
    expectInside(run.result, recording);
    EXPECT_GE(run.windows, 5);
    float previousStart = 0;
    for (const TranscriptionSegment& segment : run.result.segments) {
        EXPECT_GE(segment.start, previousStart - 0.01f) << segment.text.toStdString();
        previousStart = segment.start;
    }
}

} // namespace
} // namespace qm
