// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/WordOverlap.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks how many words at the end of one piece of text are repeated at the start of the next,
// compared without regard to case, punctuation, ё against е, or composed against decomposed
// accents.
TEST(WordOverlap, LongestNormalisedOverlapWithinTheLimit)
{
    struct Case {
        QStringList previous;
        QStringList next;
        int limit;
        int expected;
    };
    // A limit below the true overlap does not shorten it: with limit 1, "c" is compared with "b"
    // and gives 0. Words of punctuation alone match each other.
    const std::vector<Case> cases{
        {{u"Привет"_qs, u"мир"_qs}, {u"МИР!"_qs, u"как"_qs}, 12, 1},
        {{u"ёлка"_qs}, {u"Елка"_qs}, 12, 1},
        {{u"ёлка"_qs}, {u"Ёлка"_qs}, 0, 0},
        {{u"a"_qs, u"b"_qs, u"c"_qs}, {u"b"_qs, u"c"_qs, u"d"_qs}, 12, 2},
        {{u"a"_qs, u"b"_qs, u"c"_qs}, {u"b"_qs, u"c"_qs, u"d"_qs}, 1, 0},
        {{u"b"_qs, u"a"_qs, u"b"_qs}, {u"a"_qs, u"b"_qs, u"a"_qs}, 12, 2},
        {{u"x"_qs, u"—"_qs}, {u"..."_qs, u"y"_qs}, 12, 1},
        {{u"café"_qs}, {u"cafe\u0301"_qs}, 12, 1},
        {{u"cafe\u0301"_qs}, {u"CAFE\u0301,"_qs}, 12, 1},
        {{}, {u"a"_qs}, 12, 0},
        {{u"a"_qs}, {u"b"_qs}, -3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WordOverlap::overlapWordCount(c.previous, c.next, c.limit), c.expected)
            << c.previous.join(u' ').toStdString() << " | " << c.next.join(u' ').toStdString();
    }
}

} // namespace
} // namespace qm
