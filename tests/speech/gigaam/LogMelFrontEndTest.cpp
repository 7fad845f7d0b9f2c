// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/LogMelFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {
namespace {

using FrontEnd = LogMelFrontEnd;

// Checks the log-mel front end from its parts to its output: the mel filter bank, the Hann window,
// the frame count, and the clamped log energies of silence and of a known tone. The filter bank
// can be built on its own, but the window and the features need prepareFrontEnd() first, and
// clear() undoes it. Features are laid out band by band, with all frames of one band together.
// nonZeroBins() lists the bins a filter takes, so its position can be compared without its
// weights.
std::vector<std::size_t> nonZeroBins(const std::vector<float>& filter)
{
    std::vector<std::size_t> bins;
    for (std::size_t k = 0; k < filter.size(); ++k) {
        if (filter[k] != 0.0f)
            bins.push_back(k);
    }
    return bins;
}

TEST(LogMelFrontEnd, FilterBankTrianglesOnTheMelScale)
{
    const FrontEnd::FilterBank bank = FrontEnd::makeMelFilterBank();
    ASSERT_EQ(bank.size(), 64u);
    for (const auto& filter : bank) {
        // A 320-sample window has 320 / 2 + 1 = 161 spectrum bins, 50 Hz apart at 16 kHz.
        ASSERT_EQ(filter.size(), 161u);
        EXPECT_EQ(filter[0], 0.0f) << "no filter takes the DC bin";
        for (float weight : filter) {
            EXPECT_GE(weight, 0.0f);
            EXPECT_LE(weight, 1.0f) << "the triangles are not scaled by their width";
        }
    }
    // The lowest filters are narrower than a bin: each takes one bin only.
    struct Lowest {
        std::size_t filter;
        std::size_t bin;
        float weight;
    };
    // Neighbouring triangles cross so that their weights at a shared bin add up to 1: 0.2238 +
    // 0.7762 at bin 1 and 0.5605 + 0.4395 at bin 2.
    for (const Lowest& c : {Lowest{0, 1, 0.2238f}, Lowest{1, 1, 0.7762f}, Lowest{2, 2, 0.5605f}, Lowest{3, 2, 0.4395f}}) {
        EXPECT_EQ(nonZeroBins(bank[c.filter]), std::vector<std::size_t>{c.bin}) << "filter " << c.filter;
        // The expected weights are rounded to four decimals, so half a unit of the last one is
        // allowed.
        EXPECT_NEAR(bank[c.filter][c.bin], c.weight, 0.5e-4) << "filter " << c.filter;
    }
    std::vector<std::size_t> lastBins;
    // Bins 148 to 159 cover 7400 to 7950 Hz; bin 160, at 8000 Hz, is where the last triangle has
    // come down to zero.
    for (std::size_t k = 148; k <= 159; ++k)
        lastBins.push_back(k);
    EXPECT_EQ(nonZeroBins(bank[63]), lastBins) << "the last filter ends before the Nyquist bin";
}

TEST(LogMelFrontEnd, PeriodicHannWindow)
{
    FrontEnd frontEnd;
    frontEnd.prepareFrontEnd();
    const std::vector<float>& window = frontEnd.hann();
    ASSERT_EQ(window.size(), 320u);
    EXPECT_EQ(window[0], 0.0f);
    EXPECT_FLOAT_EQ(window[160], 1.0f);
    // Divided by 320, not 319: the last value is the second one, not zero.
    EXPECT_GT(window[319], 0.0f);
    EXPECT_FLOAT_EQ(window[319], window[1]);
    // A quarter of the way in, 0.5 × (1 - cos(π/2)) is one half.
    EXPECT_NEAR(window[80], 0.5f, 1e-6f);
}

TEST(LogMelFrontEnd, OneFrameForEveryWholeWindowTenMillisecondsApart)
{
    FrontEnd frontEnd;
    frontEnd.prepareFrontEnd();
    struct Case {
        std::size_t samples;
        std::int64_t frames;
    };
    // From 320 samples on, the count is 1 + (samples - 320) / 160 rounded down: 479 gives 1, 480
    // gives 2 and 16000 gives 1 + 98 = 99. A shorter input is not padded and gives no frame.
    for (const Case& c : {Case{0, 0}, Case{319, 0}, Case{320, 1}, Case{479, 1}, Case{480, 2}, Case{16000, 99}}) {
        const std::vector<float> silence(c.samples, 0.0f);
        const LogMelFeatures features = frontEnd.logMelFeatures(silence);
        EXPECT_EQ(features.frames, c.frames) << c.samples << " samples";
        ASSERT_EQ(features.values.size(), std::size_t(64 * c.frames)) << c.samples << " samples";
        for (float value : features.values)
            ASSERT_EQ(value, -20.7232666f) << "silence is the floor everywhere";
    }
}

TEST(LogMelFrontEnd, GivesNothingUnpreparedOrAfterClearingAndPreparesAgain)
{
    const std::vector<float> samples(640, 0.25f);
    FrontEnd frontEnd;
    // An unprepared front end answers with zero frames and does not throw, so a forgotten
    // prepareFrontEnd() shows only as missing output.
    EXPECT_EQ(frontEnd.logMelFeatures(samples).frames, 0);
    frontEnd.prepareFrontEnd();
    // 640 samples give 1 + 320 / 160 = 3 frames.
    EXPECT_EQ(frontEnd.logMelFeatures(samples).frames, 3);
    frontEnd.clear();
    EXPECT_TRUE(frontEnd.hann().empty());
    EXPECT_TRUE(frontEnd.melFB().empty());
    const LogMelFeatures cleared = frontEnd.logMelFeatures(samples);
    EXPECT_EQ(cleared.frames, 0);
    EXPECT_TRUE(cleared.values.empty());
    frontEnd.prepareFrontEnd();
    EXPECT_EQ(frontEnd.logMelFeatures(samples).frames, 3);
}

// A cosine of exactly one bin's frequency (1 kHz is bin 20) under a periodic
// Hann window has an exactly known unscaled spectrum: N/4 at its bin, N/8 at
// the two neighbours and nothing elsewhere. The first frame holds the whole
// tone, the third only silence, so the band-by-band layout shows too.
TEST(LogMelFrontEnd, ToneAtABinFrequencyGivesItsKnownBandEnergies)
{
    FrontEnd frontEnd;
    frontEnd.prepareFrontEnd();
    // The three frames start at samples 0, 160 and 320. The tone fills the first 320 samples, so
    // the middle frame is half tone and is left unchecked.
    std::vector<float> samples(640, 0.0f);
    for (std::size_t j = 0; j < 320; ++j)
        samples[j] = float(std::cos(2.0 * std::numbers::pi * 1000.0 * double(j) / 16000.0));

    const LogMelFeatures features = frontEnd.logMelFeatures(samples);
    ASSERT_EQ(features.frames, 3);
    // With three frames per band, band 1 starts at index 3.
    const auto value = [&](std::size_t band, std::size_t frame) { return features.values[band * 3 + frame]; };

    const FrontEnd::FilterBank bank = FrontEnd::makeMelFilterBank();
    const double peak = 320.0 / 4.0;
    const double side = 320.0 / 8.0;
    int bandsWithTheTone = 0;
    for (std::size_t band = 0; band < 64; ++band) {
        // Only bins 19 to 21 hold energy: 80² = 6400 at the peak and 40² = 1600 on each side, each
        // weighted by the filter.
        const double energy = peak * peak * bank[band][20] + side * side * (bank[band][19] + bank[band][21]);
        // Above 1 the logarithm is positive and can be compared closely. Elsewhere rounding noise
        // may decide the value, so only its sign is checked.
        if (energy > 1.0) {
            ++bandsWithTheTone;
            EXPECT_NEAR(value(band, 0), std::log(energy), 1e-3) << "band " << band;
        } else {
            EXPECT_LT(value(band, 0), 0.0f) << "band " << band << " is far from the tone";
        }
        EXPECT_EQ(value(band, 2), -20.7232666f) << "band " << band;
    }
    // Makes sure the exact comparison above really ran for some bands.
    EXPECT_GE(bandsWithTheTone, 2);

    // A louder tone clamps at the ceiling in the band that holds most of it.
    const auto toneBand = std::max_element(bank.begin(), bank.end(), [](const auto& a, const auto& b) {
        // Picks the filter with the greatest weight at bin 20, the tone's own bin.
        return a[20] < b[20];
    }) - bank.begin();
    for (float& sample : samples)
        sample *= 1e5f;
    EXPECT_EQ(frontEnd.logMelFeatures(samples).values[std::size_t(toneBand) * 3], 20.7232666f);
}

} // namespace
} // namespace qm
