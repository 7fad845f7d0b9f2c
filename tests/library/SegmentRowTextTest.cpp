// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/detail/SegmentRowText.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

// Checks clockText, which turns seconds into minutes and seconds, and speakerColorIndex, which
// picks a colour from 0 to 4, each against a table of cases. The clock has no hour field, so
// 3725.9 gives 62:05 (62 * 60 + 5 = 3725), and input that is negative or not finite reads 00:00.
TEST(SegmentRowText, ClockTextTruncatesToWholeSecondsAndNeverWrapsMinutes)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},
        {59.99, "00:59"},
        {60, "01:00"},
        {3725.9, "62:05"},
        {-1, "00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00"},
        {std::numeric_limits<double>::infinity(), "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clockText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(SegmentRowText, SpeakerColourFollowsTheSumOfTheScalars)
{
    // The emoji tells scalars from UTF-16 units: 128512 % 5 is 2, but its surrogates sum to
    // 112189, which would give 4.
    const struct {
        QString speaker;
        int color;
    } cases[] = {
        {QString(), 0},
        {u"A"_qs, 0},       // 65
        {u"B"_qs, 1},       // 66
        {u"SPEAKER_01"_qs, (83 + 80 + 69 + 65 + 75 + 69 + 82 + 95 + 48 + 49) % 5},
        {u"😀"_qs, 0x1F600 % 5}, // one scalar, not its two UTF-16 halves
    };
    for (const auto& c : cases)
        EXPECT_EQ(speakerColorIndex(c.speaker), c.color) << c.speaker.toStdString();
}

} // namespace
} // namespace qm
