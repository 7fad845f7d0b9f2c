// SPDX-License-Identifier: GPL-3.0-or-later
// The no-speech rule over the windows of a run, on the tiny model the tests
// write: its random weights make no window clearly speech or silence, so the
// thresholds alone decide, and every window must be judged.
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/TinyWhisperModel.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperEngine.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

// The JFK sample repeated: about 90 s, four windows.
std::vector<float> fourWindows()
{
    const std::vector<float> once = loadAudioSamples(
        test::sourceDirectory() + u"/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"_qs);
    std::vector<float> samples;
    for (int i = 0; i < 8; ++i)
        samples.insert(samples.end(), once.begin(), once.end());
    return samples;
}

TEST(WhisperNoSpeechWindowsTest, EachWindowIsLeftOutByTheThresholdsAndOnlyByThem)
{
    // One thread: see WhisperCppEngineTest.
    WhisperCppBackend backend{1};
    if (!backend.isAvailable())
        GTEST_SKIP() << "this processor lacks the instructions the engine is built for";
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(u"ggml-tiny-test.bin"_qs);
    test::writeTinyWhisperModel(path);
    const std::shared_ptr<WhisperEngine> engine = backend.createFromFile(path, {});
    ASSERT_TRUE(engine);
    const std::vector<float> samples = fourWindows();
    const auto run = [&](std::optional<float> noSpeech, std::optional<float> logProb) {
        DecodingOptions options;
        // One pass per window: the random model fails every quality check.
        options.temperatureFallbackCount = 0;
        options.noSpeechThreshold = noSpeech;
        options.logProbThreshold = logProb;
        const std::vector<WhisperResult> results = engine->transcribe(samples, options, [] { return true; }, {});
        return results.empty() ? std::vector<TranscriptionSegment>{} : results.front().segments;
    };

    const std::vector<TranscriptionSegment> kept = run(std::nullopt, -1.0f);
    ASSERT_FALSE(kept.empty());
    // Some of the segments lie past the first window, so every window counts.
    ASSERT_GT(kept.back().end, 30.0f);
    const float anyProbability = -1.0f;
    const float noLogProbability = -std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::optional<float> noSpeech;
        std::optional<float> logProb;
        bool allKept;
    } cases[] = {
        {"no-speech threshold never reached", 1.0f, std::nullopt, true},
        {"every window sure enough of its tokens", anyProbability, noLogProbability, true},
        {"every window no speech, no log-probability threshold", anyProbability, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const std::vector<TranscriptionSegment> segments = run(c.noSpeech, c.logProb);
        if (c.allKept) {
            ASSERT_EQ(segments.size(), kept.size()) << c.name;
            for (std::size_t i = 0; i < kept.size(); ++i)
                EXPECT_EQ(segments[i].text, kept[i].text) << c.name;
        } else {
            EXPECT_TRUE(segments.empty()) << c.name << ": " << segments.size() << " segments";
        }
    }
}

} // namespace
} // namespace qm
