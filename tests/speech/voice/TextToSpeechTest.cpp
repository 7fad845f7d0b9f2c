// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/TextToSpeech.h"

#include "speech/voice/NoisyLatent.h"
#include "speech/voice/SupertonicError.h"
#include "speech/voice/VoiceStyle.h"
#include "speech/voice/VoiceTestPack.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <numeric>

namespace qm {
namespace {

using test::VoiceTestPack;

// Loads the engine from a tiny pack written to a temporary folder and checks its configuration,
// batch shapes, durations and noise. Each test starts from a fresh pack and may spoil one file
// with overwrite() before loading again. The numbers can be worked out by hand because the pack
// runs at 16 samples a second with two samples per latent step, and its vocoder output shows the
// latent directly. The last test calls the noise sampler on its own, without a pack.
class TextToSpeechTest : public ::testing::Test {
protected:
    void SetUp() override { VoiceTestPack::writeTo(m_folder.path()); }

    std::unique_ptr<TextToSpeech> load() const { return TextToSpeech::load(m_folder.path()); }
    VoiceStyle style() const { return loadVoiceStyle({VoiceTestPack::stylePath(m_folder.path())}); }

    // The assertion returns from this helper alone, so a caller carries on after a failed open.
    // The file is closed when the helper ends, which flushes the bytes before the next load.
    void overwrite(const QString& name, const QByteArray& text) const
    {
        QFile file(m_folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir m_folder;
};

// The value of item b, channel c, step t of the vocoder's flat output.
float at(const SynthesisResult& result, std::int64_t steps, std::int64_t b, std::int64_t c, std::int64_t t)
{
    // Items are outermost, then channels, then steps. With 15 steps, item 0, channel 1, step 2 is
    // at index 17. The steps argument must be the batch's longest length, not the item's own.
    return result.samples[static_cast<std::size_t>((b * VoiceTestPack::channels + c) * steps + t)];
}

TEST_F(TextToSpeechTest, LoadsAPackWithExtraKeysAndRefusesIncompleteOnes)
{
    const std::unique_ptr<TextToSpeech> engine = load();
    EXPECT_EQ(engine->sampleRate(), 16);
    // One base sample times a compress factor of two.
    EXPECT_EQ(engine->config().latentChunkSize(), 2);

    // Only latent_dim is left out, so the refusal is due to that key.
    overwrite(QStringLiteral("tts.json"), R"({"ae": {"sample_rate": 16, "base_chunk_size": 1},
                                               "ttl": {"chunk_compress_factor": 2}})");
    EXPECT_ANY_THROW(load());
    // Restores the whole pack, so that each refusal below has a single cause.
    VoiceTestPack::writeTo(m_folder.path());
    QFile::remove(m_folder.filePath(QStringLiteral("vocoder.onnx")));
    EXPECT_ANY_THROW(load());
    VoiceTestPack::writeTo(m_folder.path());
    overwrite(QStringLiteral("unicode_indexer.json"), "{}");
    EXPECT_ANY_THROW(load());
}

// A tampered "tts.json" whose sizes are not positive, or whose products pass
// 64 bits, fails the load as a pack file that fails its check does.
TEST_F(TextToSpeechTest, RefusesATamperedConfigurationWhoseSizesDoNotMultiply)
{
    // sample_rate, base_chunk_size, chunk_compress_factor, latent_dim
    const char* const tampered[][4] = {
        {"44100", "9223372036854775807", "2", "24"},  // the latent chunk size passes 64 bits
        {"44100", "512", "4611686018427387904", "1"}, // so does it here, by the compress factor
        {"44100", "512", "6", "3074457345618258603"}, // the latent channels pass 64 bits
        {"44100", "0", "6", "24"},                    // a step of no samples, which the engine divides by
        {"44100", "512", "-6", "24"},
        {"0", "512", "6", "24"},
        {"44100", "512", "6", "-24"},
    };
    // Checking a product after multiplying would not be enough. In the third row, 6 times
    // 3074457345618258603 is 2^64 + 2, which wraps to a plausible 2 channels; in the second, 512
    // times 2^62 wraps to 0.
    for (const auto& sizes : tampered) {
        overwrite(QStringLiteral("tts.json"), QByteArray("{\"ae\": {\"sample_rate\": ") + sizes[0]
                                                  + ", \"base_chunk_size\": " + sizes[1]
                                                  + "}, \"ttl\": {\"chunk_compress_factor\": " + sizes[2]
                                                  + ", \"latent_dim\": " + sizes[3] + "}}");
        try {
            load();
            // Records the failure without leaving the loop, so the remaining rows are still tried.
            // An exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "loaded " << sizes[0] << ", " << sizes[1] << ", " << sizes[2] << ", " << sizes[3];
        } catch (const SupertonicError& error) {
            EXPECT_EQ(error.code(), SupertonicError::voiceNotInstalled().code());
            EXPECT_EQ(error.description(), SupertonicError::voiceNotInstalled().description());
        }
    }
    overwrite(QStringLiteral("tts.json"), R"({"ae": {"sample_rate": 44100, "base_chunk_size": 512},
                                               "ttl": {"chunk_compress_factor": 6, "latent_dim": 24}})");
    // A normal configuration still loads: 512 times 6 is 3072 samples per latent step, and 24
    // times 6 is 144 channels.
    EXPECT_EQ(load()->config().latentChunkSize(), 3072);
    EXPECT_EQ(load()->config().latentChannels(), 144);
}

TEST_F(TextToSpeechTest, ShorterItemsStartFromSilenceAndEachStepDenoisesOnlyInsideTheirLength)
{
    const std::unique_ptr<TextToSpeech> engine = load();
    const QStringList texts{QStringLiteral("Hi"), QStringLiteral("Hello")};
    const QStringList languages{QStringLiteral("en"), QStringLiteral("en")};
    // "<en>Hi.</en>" is 12 scalars (1.5 s, 12 latent steps); "<en>Hello.</en>" 15.
    for (int steps : {0, 3}) {
        const SynthesisResult result = engine->synthesize(texts, languages, style(), steps, 1.0F);
        // Durations are an eighth of a second per scalar, tags included: 12 / 8 and 15 / 8.
        EXPECT_EQ(result.durations, (std::vector<float>{1.5F, 1.875F}));
        // The longer item sets the width: 1.875 s at 16 samples a second is 30 samples, or 15
        // steps of two. The shorter item is padded from 12 steps to 15.
        ASSERT_EQ(result.samples.size(), 2U * VoiceTestPack::channels * 15);
        double inside = 0;
        for (std::int64_t c = 0; c < VoiceTestPack::channels; ++c) {
            for (std::int64_t t = 0; t < 12; ++t)
                inside += at(result, 15, 0, c, t);
            // Padding starts at zero and the vocoder gives |0| + 1, exactly 1. Any other value
            // would mean that noise or a denoising step reached past the item's length.
            for (std::int64_t t = 12; t < 15; ++t)
                EXPECT_EQ(at(result, 15, 0, c, t), 1.0F) << "steps " << steps << " channel " << c << " step " << t;
        }
        // |noise| + 1 averages about 1.8; three steps move the noise to about 3 first.
        const double mean = inside / (12.0 * VoiceTestPack::channels);
        // The noise is random, so the mean is held to wide bounds instead of an exact value. Zero
        // steps must leave it near 1.8, and three must lift it clearly.
        if (steps == 0)
            EXPECT_LT(mean, 2.5);
        else
            EXPECT_GT(mean, 3.2);
    }
}

TEST_F(TextToSpeechTest, SpeedDividesTheDurationsAndEveryPassDrawsFreshNoise)
{
    const std::unique_ptr<TextToSpeech> engine = load();
    const SynthesisResult fast = engine->synthesize({QStringLiteral("Hi")}, {QStringLiteral("en")}, style(), 2, 2.0F);
    // 1.5 s at double speed is 0.75 s, or 12 samples, hence the 6 latent steps per channel below.
    EXPECT_EQ(fast.durations, (std::vector<float>{0.75F}));
    EXPECT_EQ(fast.samples.size(), std::size_t(VoiceTestPack::channels * 6));

    const SynthesisResult first = engine->synthesize({QStringLiteral("Hi")}, {QStringLiteral("en")}, style(), 2, 1.0F);
    const SynthesisResult second = engine->synthesize({QStringLiteral("Hi")}, {QStringLiteral("en")}, style(), 2, 1.0F);
    // Text, style, steps and speed are the same for both passes, so the difference comes from the
    // noise alone.
    EXPECT_NE(first.samples, second.samples);
}

TEST(NoisyLatentTest, StepsPastAnItemsLengthStartAtZero)
{
    // At 100 Hz with four samples per step: 0.1 s is 10 samples (3 steps), 0.05 s is 5 (2 steps).
    const NoisyLatent latent = sampleNoisyLatent({0.1F, 0.05F}, 100, 2, 2, 3);
    // Latent dimension 3 times compress factor 2.
    EXPECT_EQ(latent.channels, 6);
    EXPECT_EQ(latent.steps, 3);
    ASSERT_EQ(latent.values.size(), 2U * 6 * 3);
    // One row of three steps per item. The second item's 5 samples round up to 2 steps, so its
    // third entry is 0.
    EXPECT_EQ(latent.mask.values, (std::vector<float>{1, 1, 1, 1, 1, 0}));
    // The second item begins after the first one's 6 channels, so (6 + c) * 3 + 2 is its last step
    // in channel c.
    for (std::int64_t c = 0; c < 6; ++c)
        EXPECT_EQ(latent.values[static_cast<std::size_t>((6 + c) * 3 + 2)], 0.0F);
    // Sums absolute values, since positive and negative noise could cancel out, to show that the
    // latent is not all zero.
    const float sum = std::accumulate(latent.values.begin(), latent.values.end(), 0.0F,
                                      [](float total, float value) { return total + std::abs(value); });
    EXPECT_GT(sum, 0.0F);
    // An empty batch gives an empty latent instead of failing on the missing longest duration.
    EXPECT_TRUE(sampleNoisyLatent({}, 100, 2, 2, 3).values.empty());
}

} // namespace
} // namespace qm
