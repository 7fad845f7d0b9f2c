// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/detail/PlayerScrubber.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(PlayerScrubber, ArrowStepIsFivePercentBetweenOneAndTenSeconds)
{
    // Five percent of 60 is 3 and of 100 is 5. For 600 it would be 30, held to 10; for 10 it would
    // be 0.5, raised to 1.
    const struct {
        double duration;
        double step;
    } cases[] = {{60, 3}, {600, 10}, {10, 1}, {100, 5}, {3600, 10}, {0.5, 1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PlayerScrubber(c.duration).arrowStep(), c.step) << c.duration;
}

TEST(PlayerScrubber, NudgeStaysInsideTheClip)
{
    const PlayerScrubber minute(60);
    const struct {
        double current;
        double delta;
        double target;
    } cases[] = {{30, 3, 33}, {58, 3, 60}, {2, -3, 0}, {0, -3, 0}, {60, 3, 60}};
    // The sum is held to the clip's ends: 58 + 3 = 61 gives 60, and 2 - 3 = -1 gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(minute.nudged(c.current, c.delta), c.target) << c.current << " " << c.delta;

    // With no length there is no target at all, and the progress is 0 instead of a division by
    // zero.
    const PlayerScrubber empty(0);
    EXPECT_FALSE(empty.canSeek());
    EXPECT_FALSE(empty.nudged(0, 1).has_value());
    EXPECT_EQ(empty.progress(5), 0.0);
}

TEST(PlayerScrubber, TapSeeksToTheFractionOfTheWidth)
{
    const PlayerScrubber clip(120);
    EXPECT_DOUBLE_EQ(clip.tapped(100, 200), 60);
    EXPECT_DOUBLE_EQ(clip.tapped(-5, 200), 0);
    EXPECT_DOUBLE_EQ(clip.tapped(250, 200), 120);
    EXPECT_DOUBLE_EQ(clip.progress(30), 0.25);
}

} // namespace
} // namespace qm
