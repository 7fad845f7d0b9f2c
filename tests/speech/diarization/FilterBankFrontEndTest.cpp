// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/FilterBankFrameCache.h"
#include "speech/diarization/FilterBankFrontEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace qm {
namespace {

// The same features written out the slow way, in double precision: a direct
// DFT instead of the FFT, band edges found by walking the mel scale.
std::vector<double> referenceLogBands(const std::vector<float>& samples, std::int64_t frame)
{
    // A frame is 400 samples, 25 ms at 16 kHz, zero-padded to 512 points. Frames start 160 samples
    // apart, so samples must hold at least frame * 160 + 400 values.
    constexpr int length = 400;
    constexpr int size = 512;
    std::vector<double> x(size, 0.0);
    double mean = 0;
    // The factor brings samples from the -1 to 1 range to that of 16-bit integers. It shifts every
    // log energy above the floor, so it has to match the front end's scale.
    for (int i = 0; i < length; ++i)
        mean += samples[std::size_t(frame * 160 + i)] * 32768.0;
    mean /= length;
    for (int i = 0; i < length; ++i)
        x[std::size_t(i)] = samples[std::size_t(frame * 160 + i)] * 32768.0 - mean;
    // Pre-emphasis writes to a copy because each step needs the unmodified previous sample. The
    // first sample has no predecessor and stands in for it, leaving 0.03 of its value.
    std::vector<double> emphasised(x);
    emphasised[0] = x[0] - 0.97 * x[0];
    for (int i = 1; i < length; ++i)
        emphasised[std::size_t(i)] = x[std::size_t(i)] - 0.97 * x[std::size_t(i - 1)];
    // A Hamming window; dividing by length - 1 makes it symmetric, with 0.08 at both ends.
    for (int i = 0; i < length; ++i)
        emphasised[std::size_t(i)] *= 0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (length - 1));
    // A real signal's 512-point spectrum mirrors itself after bin 256, so 257 bins hold all of it.
    // The sums below stop at 400 because the padding adds nothing.
    std::vector<double> power(257);
    for (int k = 0; k <= 256; ++k) {
        double re = 0;
        double im = 0;
        for (int n = 0; n < length; ++n) {
            re += emphasised[std::size_t(n)] * std::cos(2 * std::numbers::pi * k * n / size);
            im -= emphasised[std::size_t(n)] * std::sin(2 * std::numbers::pi * k * n / size);
        }
        power[std::size_t(k)] = re * re + im * im;
    }
    const auto mel = [](double f) { return 1127.0 * std::log1p(f / 700.0); };
    const double low = mel(20.0);
    // Eighty half-overlapping triangles need 82 edges, hence 81 equal steps between 20 Hz and 8000
    // Hz. Band b rises from edge b, peaks at edge b + 1 and ends at edge b + 2.
    const double step = (mel(8000.0) - low) / 81.0;
    std::vector<double> bands(80);
    for (int b = 0; b < 80; ++b) {
        double energy = 0;
        // Bin 256 lies at 8000 Hz, the upper edge of the last band, where its weight would be 0,
        // so it can be left out.
        for (int k = 0; k < 256; ++k) {
            const double m = mel(k * 16000.0 / size);
            const double left = low + b * step;
            const double rising = (m - left) / step;
            const double falling = (left + 2 * step - m) / step;
            // The smaller slope forms the triangle and the 0 cuts off what lies outside. A quarter
            // step past the left edge, rising is 0.25 and falling 1.75, so the weight is 0.25.
            energy += std::max(0.0, std::min(rising, falling)) * power[std::size_t(k)];
        }
        bands[std::size_t(b)] = std::log(std::max(energy, double(std::numeric_limits<float>::epsilon())));
    }
    return bands;
}

// Two tones put energy in low and high bands, the 0.05 offset gives the mean removal something to
// remove, and the noise reaches the bands between. The fixed seed makes repeated calls return the
// same samples.
std::vector<float> testSignal(std::size_t count)
{
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / 16000.0;
        samples[i] = float(0.3 * std::sin(2 * std::numbers::pi * 440 * t) + 0.1 * std::sin(2 * std::numbers::pi * 2500 * t)
                           + 0.05)
                     + noise(random);
    }
    return samples;
}

TEST(FilterBankFrontEnd, FramesAreWhole25MillisecondWindowsEvery10Milliseconds)
{
    const struct {
        std::int64_t samples;
        // The counts follow 1 + (samples - 400) / 160, rounded down: 559 samples still give 1
        // frame and 560 give 2, while 16000 give 1 + 97.
        std::int64_t frames;
    } cases[] = {{0, 0}, {399, 0}, {400, 1}, {559, 1}, {560, 2}, {16000, 98}, {160000, 998}};
    for (const auto& c : cases)
        EXPECT_EQ(FilterBankFrontEnd::frameCount(c.samples), c.frames) << c.samples;
    FilterBankFrontEnd frontEnd;
    EXPECT_TRUE(frontEnd.features(std::vector<float>(399, 0.5f)).empty());
}

TEST(FilterBankFrontEnd, LogBandEnergiesMatchADirectComputation)
{
    // Exactly ten frames. Only the first, a middle and the last are compared, since the direct
    // transform is slow.
    const std::vector<float> samples = testSignal(400 + 160 * 9);
    FilterBankFrontEnd frontEnd;
    const std::vector<float> values = frontEnd.logBandEnergies(samples);
    ASSERT_EQ(values.size(), 10u * 80u);
    for (std::int64_t frame : {0, 4, 9}) {
        const std::vector<double> expected = referenceLogBands(samples, frame);
        for (int band = 0; band < 80; ++band)
            EXPECT_NEAR(values[std::size_t(frame * 80 + band)], expected[std::size_t(band)], 2e-3)
                << "frame " << frame << " band " << band;
    }
}

TEST(FilterBankFrontEnd, SilenceSitsOnTheFloorAndTheMeanIsRemovedPerBand)
{
    FilterBankFrontEnd frontEnd;
    // With no energy at all, each band falls to the floor, whose logarithm is about -15.94.
    const std::vector<float> silent = frontEnd.logBandEnergies(std::vector<float>(800, 0.0f));
    for (float value : silent)
        EXPECT_FLOAT_EQ(value, std::log(std::numeric_limits<float>::epsilon()));

    const std::vector<float> samples = testSignal(16000);
    const std::vector<float> raw = frontEnd.logBandEnergies(samples);
    const std::vector<float> features = frontEnd.features(samples);
    ASSERT_EQ(raw.size(), features.size());
    const std::size_t frames = raw.size() / 80;
    // Values lie frame by frame, 80 to a frame, so f * 80 + band walks one band through time and
    // the bare index band means frame 0.
    for (std::size_t band = 0; band < 80; ++band) {
        double mean = 0;
        double rawMean = 0;
        for (std::size_t f = 0; f < frames; ++f) {
            mean += features[f * 80 + band];
            rawMean += raw[f * 80 + band];
        }
        EXPECT_NEAR(mean / double(frames), 0.0, 1e-4) << band;
        // A zero mean alone would also allow scaling; this check shows that frame 0 differs from
        // the raw energy by the band's mean only.
        EXPECT_NEAR(features[band], raw[band] - rawMean / double(frames), 1e-4) << band;
    }
}

// Overlapping windows on the 10 ms grid share their frames; one off the grid
// has its own. Either way each window's frames are the front end's own,
// whether the whole recording is held or only the window being read.
TEST(FilterBankFrameCache, WindowsOnTheGridShareFramesAndMatchTheFrontEnd)
{
    const std::vector<float> samples = testSignal(150000);
    FilterBankFrontEnd frontEnd;
    const std::span<const float> all(samples);
    const struct {
        std::int64_t start;
        std::int64_t available;
        // A running total over the windows read so far. The third window starts at frame 500 and
        // has 436 frames, up to frame 935; 748 were already computed, so 188 are new.
        std::int64_t computedAfter;
    } windows[] = {
        {0, 80000, 498},          // 0.0-5.0 s: 498 frames
        {40000, 80000, 748},      // 2.5-7.5 s: 250 frames new
        {80000, 70000, 936},       // 5.0 s to the end: every frame of the whole
        {80080, 69920, 936 + 435}, // off the grid: all its own
    };
    for (const bool wholeHeld : {true, false}) {
        // A fresh cache for each mode, so both count from 0 and must reach the same totals.
        FilterBankFrameCache cache(frontEnd);
        for (const auto& w : windows) {
            // The index, within the recording, of the first sample handed over. When only the
            // window is held it equals the window's start, and the cache must still recognise
            // frames it has seen.
            const std::int64_t heldFirst = wholeHeld ? 0 : w.start;
            const std::vector<float> got =
                cache.window(all.subspan(std::size_t(heldFirst), std::size_t(w.start + w.available - heldFirst)),
                             heldFirst, w.start, w.available);
            // Compared exactly, without a tolerance: a shared frame must equal the one computed
            // for this window alone.
            EXPECT_EQ(got, frontEnd.logBandEnergies(all.subspan(std::size_t(w.start), std::size_t(w.available))))
                << w.start << " whole " << wholeHeld;
            EXPECT_EQ(cache.computedFrames(), w.computedAfter) << w.start << " whole " << wholeHeld;
        }
    }
    EXPECT_EQ(FilterBankFrontEnd::frameCount(150000), 936);
}

} // namespace
} // namespace qm
