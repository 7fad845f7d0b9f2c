// SPDX-License-Identifier: GPL-3.0-or-later
// The no-speech rule, on the tiny model the tests write: whisper.cpp's own
// probability read at the right place, and the thresholds deciding which
// windows are left out. The random weights make no window clearly speech or
// silence, so the thresholds alone decide.
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/TinyWhisperModel.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperEngine.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <whisper.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace qm {
namespace {

std::vector<float> jfk()
{
    return loadAudioSamples(test::sourceDirectory()
                            + u"/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"_qs);
}

// The JFK sample repeated: about 90 s, four windows.
std::vector<float> fourWindows()
{
    const std::vector<float> once = jfk();
    std::vector<float> samples;
    for (int i = 0; i < 8; ++i)
        samples.insert(samples.end(), once.begin(), once.end());
    return samples;
}

class WhisperCppNoSpeechTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WhisperCppBackend{1}.isAvailable())
            GTEST_SKIP() << "this processor lacks the instructions the engine is built for";
        path = QDir(folder.path()).filePath(u"ggml-tiny-test.bin"_qs);
        test::writeTinyWhisperModel(path);
    }

    using Context = std::unique_ptr<whisper_context, decltype(&whisper_free)>;

    Context load() const
    {
        whisper_context_params parameters = whisper_context_default_params();
        parameters.use_gpu = false;
        return Context(whisper_init_from_file_with_params(path.toLocal8Bit().constData(), parameters), &whisper_free);
    }

    // Greedy, one thread (see WhisperCppEngineTest), English, no fallback.
    static whisper_full_params parameters()
    {
        whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
        params.n_threads = 1;
        params.language = "en";
        params.temperature_inc = 0.0f;
        params.no_speech_thold = 1.0f;
        params.print_progress = false;
        // The tiny vocabulary has no lone space to suppress.
        params.suppress_blank = false;
        return params;
    }

    QTemporaryDir folder;
    QString path;
};

// The probability of the no-speech token after `tokens` (which end with the
// start-of-transcript token), on the first window of the context's last run,
// measured by decoding them alone.
float measuredNoSpeechProbability(whisper_context* context, const std::vector<whisper_token>& tokens)
{
    // One thread: see WhisperCppEngineTest.
    if (whisper_encode(context, 0, 1) != 0 || whisper_decode(context, tokens.data(), int(tokens.size()), 0, 1) != 0)
        return std::numeric_limits<float>::quiet_NaN();
    const int vocabulary = whisper_n_vocab(context);
    // The last token's logits are the last row.
    const float* logits = whisper_get_logits(context) + std::size_t(tokens.size() - 1) * std::size_t(vocabulary);
    const float largest = *std::max_element(logits, logits + vocabulary);
    double sum = 0;
    for (int i = 0; i < vocabulary; ++i)
        sum += std::exp(double(logits[i] - largest));
    return float(std::exp(double(logits[whisper_token_nosp(context)] - largest)) / sum);
}

TEST_F(WhisperCppNoSpeechTest, TheProbabilityIsReadAfterTheStartOfTranscriptToken)
{
    // whisper.cpp's decoder keeps the logits of the last token of the prompt
    // only; the probability was read from a row that held zeros on the first
    // run and the previous run's last token after it.
    const Context context = load();
    ASSERT_TRUE(context);
    const std::vector<float> samples = jfk();
    // Text tokens given as the previous text: the start-of-transcript token
    // then follows them in the prompt.
    const std::vector<whisper_token> previousText = {100, 2000, 3000, 40000};
    const struct {
        const char* name;
        bool withPreviousText;
    } cases[] = {{"no previous text", false}, {"after previous text", true}};
    for (const auto& c : cases) {
        whisper_full_params params = parameters();
        if (c.withPreviousText) {
            params.prompt_tokens = previousText.data();
            params.prompt_n_tokens = int(previousText.size());
        }
        std::vector<whisper_token> tokens;
        if (c.withPreviousText) {
            tokens.push_back(whisper_token_prev(context.get()));
            tokens.insert(tokens.end(), previousText.begin(), previousText.end());
        }
        tokens.push_back(whisper_token_sot(context.get()));
        // Twice: the second run starts with the first one's logits in place.
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(whisper_full(context.get(), params, samples.data(), int(samples.size())), 0) << c.name;
            ASSERT_GT(whisper_full_n_segments(context.get()), 0) << c.name;
            const float reported = whisper_full_get_segment_no_speech_prob(context.get(), 0);
            const float measured = measuredNoSpeechProbability(context.get(), tokens);
            ASSERT_GT(measured, 0.0f) << c.name;
            EXPECT_NEAR(std::log(reported), std::log(measured), 1e-3) << c.name << ", run " << run;
        }
    }
}

TEST_F(WhisperCppNoSpeechTest, AWindowOfNoSpeechIsDecodedOnce)
{
    // A pass that fails sent the window through each temperature of the
    // fallback although it was taken for no speech and its segments were left
    // out in the end. Here every pass fails as over a hiss: it never ends its
    // text (the end-of-text token is suppressed) and runs into the token
    // limit. The work done is counted by the abort callback, which whisper.cpp
    // asks before every computation.
    const Context context = load();
    ASSERT_TRUE(context);
    const std::vector<float> samples = jfk();
    const auto computations = [&](float temperatureStep) {
        whisper_full_params params = parameters();
        params.temperature_inc = temperatureStep;
        // Every window is no speech, and no pass sure of its tokens.
        params.no_speech_thold = -1.0f;
        params.logprob_thold = std::numeric_limits<float>::infinity();
        params.no_timestamps = true;
        params.logits_filter_callback = [](whisper_context* context, whisper_state*, const whisper_token_data*, int,
                                           float* logits, void*) {
            logits[whisper_token_eot(context)] = -std::numeric_limits<float>::infinity();
        };
        int calls = 0;
        params.abort_callback = [](void* count) {
            ++*static_cast<int*>(count);
            return false;
        };
        params.abort_callback_user_data = &calls;
        EXPECT_EQ(whisper_full(context.get(), params, samples.data(), int(samples.size())), 0);
        EXPECT_EQ(whisper_full_n_segments(context.get()), 0);
        return calls;
    };
    const int once = computations(0.0f);
    ASSERT_GT(once, 0);
    EXPECT_EQ(computations(0.2f), once);
}

TEST_F(WhisperCppNoSpeechTest, EachWindowIsLeftOutByTheThresholdsAndOnlyByThem)
{
    WhisperCppBackend backend{1};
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
    const float everyLogProbability = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::optional<float> noSpeech;
        std::optional<float> logProb;
        bool allKept;
    } cases[] = {
        {"no-speech threshold never reached", 1.0f, std::nullopt, true},
        {"every window sure enough of its tokens", anyProbability, noLogProbability, true},
        {"every window no speech, no log-probability threshold", anyProbability, std::nullopt, false},
        {"every window no speech and unsure of its tokens", anyProbability, everyLogProbability, false},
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
