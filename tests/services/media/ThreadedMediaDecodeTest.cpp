// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/DecodedAudioSink.h"
#include "platform/media/MediaDecoder.h"
#include "services/MediaFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qm {
namespace {

struct CollectingSink final : DecodedAudioSink {
    std::vector<std::uint8_t> bytes;
    void begin(int, int) override {}
    void take(std::span<const std::uint8_t> samples) override { bytes.insert(bytes.end(), samples.begin(), samples.end()); }
};

// A whole file decoded on libav's threads (a FLAC's frames side by side) is
// the same samples, in the same order, as on one thread, converted or not.
TEST(ThreadedMediaDecode, AFlacDecodedOnManyThreadsGivesTheSamplesOfOne)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sweep.flac"));
    // Six seconds of a rising tone: every frame differs from the next.
    std::vector<float> sweep(6 * 48'000);
    for (std::size_t i = 0; i < sweep.size(); ++i)
        sweep[i] = 0.5f * float(std::sin(0.01 * double(i) * (1.0 + double(i) / double(sweep.size()))));
    test::writeMediaFixture(path, "flac", std::nullopt, test::AudioFixture{"flac", 48'000, 2, sweep}, 0);
    const auto decoded = [&](bool threaded, AudioResampler::Target target) {
        MediaDecoder::Opening opening;
        opening.threaded = threaded;
        MediaDecoder decoder(path, opening);
        CollectingSink sink;
        decoder.decode(target, {}, sink);
        return sink.bytes;
    };
    using Format = AudioResampler::SampleFormat;
    for (const AudioResampler::Target target :
         {AudioResampler::Target{16'000, 1, Format::int16}, AudioResampler::Target{std::nullopt, std::nullopt, Format::int16}}) {
        const std::vector<std::uint8_t> one = decoded(false, target);
        ASSERT_GT(one.size(), 6u * 16'000 * 2 * 99 / 100);
        EXPECT_EQ(decoded(true, target), one);
    }
}

} // namespace
} // namespace qm
