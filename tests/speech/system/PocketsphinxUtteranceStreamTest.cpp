// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxUtteranceStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

using Stream = PocketsphinxUtteranceStream;

constexpr std::size_t second = 16000;

// Every sample of the recording is handed over once, a second at a time, in
// order and at its place in the file, silence too; each second comes with
// the lookahead that follows it (less only where the file ends), and what is
// held at once stays bounded however the pieces arrive and however long the
// file is.
TEST(PocketsphinxUtteranceStreamTest, EverySecondArrivesInOrderWithTheAudioAheadAndMemoryStaysBounded)
{
    struct Case {
        const char* label;
        std::size_t samples;
        std::size_t piece;
    };
    for (const Case& c : std::vector<Case>{{"ten minutes in odd pieces", 600 * second + 300, 7001},
                                           {"shorter than the lookahead", 3 * second + 5, 3200},
                                           {"one piece of a minute", 60 * second, 60 * second},
                                           {"nothing", 0, 1}}) {
        std::vector<std::int16_t> audio(c.samples);
        for (std::size_t i = 0; i < audio.size(); ++i)
            audio[i] = std::int16_t(i % 30011);
        std::size_t expected = 0;
        bool inPlace = true;
        Stream stream([&](std::size_t first, std::span<const std::int16_t> held, std::size_t length) {
            EXPECT_EQ(first, expected) << c.label;
            EXPECT_EQ(length, std::min(second, audio.size() - first)) << c.label;
            EXPECT_EQ(held.size(), std::min(audio.size() - first, second + Stream::lookaheadSamples)) << c.label;
            inPlace = inPlace && std::equal(held.begin(), held.end(), audio.begin() + std::ptrdiff_t(first));
            expected = first + length;
        });
        for (std::size_t at = 0; at < audio.size(); at += c.piece)
            stream.take(std::span(audio).subspan(at, std::min(c.piece, audio.size() - at)));
        stream.finish();
        EXPECT_EQ(expected, audio.size()) << c.label;
        EXPECT_TRUE(inPlace) << c.label << ": samples out of place";
        EXPECT_LE(stream.peakHeldSamples(), 2 * Stream::lookaheadSamples + second) << c.label;
    }
}

TEST(PocketsphinxUtteranceStreamTest, ASecondIsSilentOnlyWhenItsLevelStaysUnderTheRoomsNoiseFloor)
{
    const auto tone = [](double amplitude, std::size_t loudSamples = second) {
        std::vector<std::int16_t> samples(second, 0);
        for (std::size_t i = 0; i < loudSamples; ++i)
            samples[i] = std::int16_t(std::lround(std::sin(double(i) * 0.07) * amplitude));
        return samples;
    };
    EXPECT_TRUE(Stream::isSilent(tone(0)));
    EXPECT_TRUE(Stream::isSilent(tone(40))); // a hiss: RMS about 28
    EXPECT_FALSE(Stream::isSilent(tone(3000)));
    // A tenth of a second of speech in an otherwise silent second keeps it.
    EXPECT_FALSE(Stream::isSilent(tone(3000, second / 10)));
}

} // namespace
} // namespace qm
