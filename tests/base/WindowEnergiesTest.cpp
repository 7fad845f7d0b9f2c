// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/WindowEnergies.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm {
namespace {

constexpr std::size_t window = 480; // 30 ms at 16 kHz

// `total` windows of a steady hum at `background`, of which the first `loud`
// carry speech-level samples at `level`.
std::vector<float> windows(std::size_t total, std::size_t loud, float background = 0.01f, float level = 0.5f)
{
    std::vector<float> samples(total * window, background);
    for (std::size_t i = 0; i < loud * window; ++i)
        samples[i] = (i % 2 == 0) ? level : -level;
    return samples;
}

TEST(WindowEnergiesTest, TheRatioCountsWindowsStrictlyAboveThreeTimesTheFloor)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
        double ratio;
    };
    const std::vector<Case> cases = {
        {"4 % loud", windows(1000, 40), 0.04},
        {"3.9 % loud", windows(1000, 39), 0.039},
        {"all at the floor", windows(100, 0), 0.0},
        // Digital silence has a floor of 0: only windows above 0.0001 count.
        {"silence with a whisper", windows(100, 10, 0.0f, 0.0001f), 0.0},
        {"silence with a click", windows(100, 10, 0.0f, 0.0002f), 0.1},
        // Exactly three times the floor is not above it.
        {"exactly three times the floor", windows(100, 50, 0.125f, 0.375f), 0.0},
        {"just above three times the floor", windows(100, 50, 0.125f, 0.376f), 0.5},
        {"one window short", std::vector<float>(window - 1, 0.5f), 0.0},
        {"nothing", {}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(windowEnergies(c.samples, 16000), c.ratio, 1e-9) << c.name;
}

TEST(WindowEnergiesTest, APartialLastWindowIsDroppedAndTheFloorIsTheTenthWindowUp)
{
    // Nine quiet windows and one loud: the floor sits at position 1 (quiet).
    std::vector<float> samples = windows(10, 1);
    EXPECT_NEAR(windowEnergies(samples, 16000), 0.1, 1e-9);
    // A loud partial window at the end changes nothing.
    samples.insert(samples.end(), window - 1, 0.9f);
    EXPECT_NEAR(windowEnergies(samples, 16000), 0.1, 1e-9);
    // Twenty windows, the two quietest near silence: the floor is the third
    // window up (position 2), so the hum counts as floor, not as speech.
    std::vector<float> twenty = windows(20, 0);
    std::fill(twenty.begin(), twenty.begin() + 2 * window, 0.0f);
    EXPECT_NEAR(windowEnergies(twenty, 16000), 0.0, 1e-9);
}

TEST(WindowEnergiesTest, TheWindowFollowsTheSampleRate)
{
    // At 8 kHz a window is 240 samples: 480 samples are two windows.
    std::vector<float> samples(480, 0.0f);
    std::fill(samples.begin(), samples.begin() + 240, 0.5f);
    EXPECT_NEAR(windowEnergies(samples, 8000), 0.5, 1e-9);
    // A rate too low for one sample per window still uses windows of one.
    EXPECT_NEAR(windowEnergies(std::vector<float>{0.5f, 0.0f}, 10), 0.5, 1e-9);
}

} // namespace
} // namespace qm
