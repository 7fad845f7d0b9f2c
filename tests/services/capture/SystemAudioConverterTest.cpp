// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/internal/SystemAudioConverter.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

std::vector<float> convertSteady(SystemAudioConverter& converter, std::vector<float> frame, int rate, int seconds)
{
    const int channels = int(frame.size());
    std::vector<float> buffer;
    for (int i = 0; i < rate / 100; ++i)
        buffer.insert(buffer.end(), frame.begin(), frame.end());
    std::vector<float> out;
    for (int i = 0; i < seconds * 100; ++i) {
        const std::vector<float> piece = converter.convert(buffer.data(), rate / 100, {rate, channels});
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

TEST(SystemAudioConverterTest, MixesChannelsAtEqualWeightAndKeepsItsContext)
{
    SystemAudioConverter converter;
    // A sound on the left only comes through at half strength, not lost and not clipped.
    std::vector<float> out = convertSteady(converter, {0.8F, 0.0F}, 48'000, 1);
    ASSERT_NEAR(double(out.size()), 16'000.0, 32.0);
    EXPECT_NEAR(out[8000], 0.4F, 0.01F);
    out = convertSteady(converter, {0.2F, 0.6F}, 48'000, 1);
    EXPECT_NEAR(out[8000], 0.4F, 0.01F);
    EXPECT_EQ(converter.contextsMade(), 1);

    // Another device's format makes a new context instead of being misread.
    out = convertSteady(converter, {0.3F, 0.3F, 0.3F, 0.3F, 0.3F, 0.3F}, 44'100, 1);
    EXPECT_NEAR(double(out.size()), 16'000.0, 48.0);
    EXPECT_NEAR(out[8000], 0.3F, 0.01F);
    EXPECT_EQ(converter.contextsMade(), 2);
}

TEST(SystemAudioConverterTest, DropsBuffersItCannotRead)
{
    SystemAudioConverter converter;
    const float frame[2] = {0.5F, 0.5F};
    EXPECT_TRUE(converter.convert(nullptr, 10, {48'000, 2}).empty());
    EXPECT_TRUE(converter.convert(frame, 0, {48'000, 2}).empty());
    EXPECT_TRUE(converter.convert(frame, 1, {0, 2}).empty());
    EXPECT_TRUE(converter.convert(frame, 1, {48'000, 0}).empty());
    EXPECT_EQ(converter.contextsMade(), 0);
}

} // namespace
} // namespace qm
