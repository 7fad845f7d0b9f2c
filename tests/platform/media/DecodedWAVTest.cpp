// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/DecodedWAV.h"
#include "platform/media/WAVFile.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(DecodedWAV, SixteenBitPCMBecomesFloatsAndAnythingElseIsRefused)
{
    const std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, -1.0f};
    const std::optional<DecodedWAV> decoded = DecodedWAV::decode(encodeWAV(samples, 24'000));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sampleRate, 24'000);
    ASSERT_EQ(decoded->samples.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_NEAR(decoded->samples[i], samples[i], 1.0 / 32768) << i;

    // Two channels are mixed to one.
    QByteArray stereo = encodeWAV(std::vector<float>{0.5f, 0.0f, -0.5f, -0.5f}, 8'000);
    qToLittleEndian<quint16>(2, stereo.data() + 22);
    const std::optional<DecodedWAV> mixed = DecodedWAV::decode(stereo);
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->samples.size(), 2u);
    EXPECT_NEAR(mixed->samples[0], 0.25f, 1e-4);
    EXPECT_NEAR(mixed->samples[1], -0.5f, 1e-4);

    QByteArray eightBit = encodeWAV(samples, 8'000);
    qToLittleEndian<quint16>(8, eightBit.data() + 34);
    EXPECT_FALSE(DecodedWAV::decode(eightBit));
    EXPECT_FALSE(DecodedWAV::decode(QByteArray("RIFF") + QByteArray(96, '\1')));
    EXPECT_FALSE(DecodedWAV::decode(encodeWAV(samples, 8'000).left(30)));
}

} // namespace
} // namespace qm
