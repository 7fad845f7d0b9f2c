// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/helper/DubHelperLineText.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm::dubhelper {
namespace {

// Checks that speakableText shortens a line to what its time slot can hold. The text it returns
// must be a beginning of the given one, cut at a word break where one is near, and never in the
// middle of a character.
TEST(DubHelperLineText, AHugeTextIsCutAtAWordBreakWithinWhatItsSlotCouldHold)
{
    const QString words = QString(QStringLiteral("word ")).repeated(200'000); // a megabyte
    const struct {
        const char* what;
        QString text;
        double slot;
        qsizetype length;
    } cases[] = {
        {"a line that fits stays whole", QStringLiteral("Hello there."), 2.0, 12},
        {"a short slot keeps the least budget", words, 0.5, 199},
        {"ten seconds hold 500 characters", words, 10.0, 499},
        {"a slot that is not a number gets the least budget", words, std::numeric_limits<double>::quiet_NaN(), 199},
        {"a negative slot too", words, -3.0, 199},
        {"no break near: a hard cut", QString(300, u'x'), 1.0, 200},
        {"an endless slot counts as none", words, std::numeric_limits<double>::infinity(), 199},
    };
    // The lengths ending in 99 come from the word break: 200 characters of "word " are 40 words
    // and end in a space, so the cut falls before it, at 199. Ten seconds give 500 and 499 in the
    // same way.
    for (const auto& c : cases) {
        const QString spoken = speakableText(c.text, c.slot);
        EXPECT_EQ(spoken.size(), c.length) << c.what;
        EXPECT_TRUE(c.text.startsWith(spoken)) << c.what;
    }
}

TEST(DubHelperLineText, AHardCutNeverSplitsASurrogatePair)
{
    // The first emoji takes units 199 and 200, so a cut at 200 would keep only its high surrogate.
    QString text = QString(199, u'x');
    for (int i = 0; i < 50; ++i)
        text += QString::fromUcs4(U"\U0001F600");
    const QString spoken = speakableText(text, 1.0);
    EXPECT_EQ(spoken.size(), 199);
    EXPECT_FALSE(spoken.back().isHighSurrogate());
}

} // namespace
} // namespace qm::dubhelper
