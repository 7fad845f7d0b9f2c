// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SynthesisText.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

// Pins down the exact text handed to synthesis: cleaned, closed with a full stop where it lacks an
// ending, and wrapped in the tags of its language. Table rows of input and expected output cover
// punctuation, quotes, symbols and whitespace, and separate tests cover emoji and the language
// check. Each case goes through preprocessText() alone, which keeps no state the tests depend on.
struct NormalisationCase {
    QString input;
    QString expected;
};

TEST(SynthesisTextTest, NormalisesTagsAndClosesEnglishText)
{
    // A full stop is added after a letter, but not after a comma, a closing quote or bracket, an
    // ideographic full stop, or in an empty body. In the "yes" row the curly quote has become a
    // straight one by the time spaces before marks are dropped, so the space before the opening
    // quote goes too.
    const NormalisationCase cases[] = {
        {QStringLiteral("Hello  world , e.g., this"), QStringLiteral("<en>Hello world, for example, this.</en>")},
        // Only the last space before a mark goes; the rest collapses to one.
        {QStringLiteral("Hello  world  ,"), QStringLiteral("<en>Hello world ,</en>")},
        {QStringLiteral("\u2018Quoted\u2019 text"), QStringLiteral("<en>'Quoted' text.</en>")},
        {QStringLiteral("He said \u2018yes\u2019"), QStringLiteral("<en>He said'yes'</en>")},
        {QStringLiteral("\u201C\u201CHi\u201D\u201D"), QStringLiteral("<en>\"Hi\"</en>")},
        {QStringLiteral("Ende \u00BB"), QStringLiteral("<en>Ende \u00BB</en>")},
        {QStringLiteral("\u3002"), QStringLiteral("<en>\u3002</en>")},
        {QStringLiteral("(aside)"), QStringLiteral("<en>(aside)</en>")},
        {QString(), QStringLiteral("<en></en>")},
        {QStringLiteral(" \n\t "), QStringLiteral("<en></en>")},
        {QStringLiteral("a@b_c [x] \\\u00A9\u2665 i.e., y"), QStringLiteral("<en>a at b c x that is, y.</en>")},
        {QStringLiteral("one\u2014two\nthree"), QStringLiteral("<en>one-two three.</en>")},
        // NFKD turns the ligature into two letters and the no-break space into a space.
        {QStringLiteral("\uFB01ne\u00A0day"), QStringLiteral("<en>fine day.</en>")},
    };
    for (const NormalisationCase& c : cases)
        EXPECT_EQ(preprocessText(c.input, QStringLiteral("en")), c.expected) << c.input.toStdString();
}

TEST(SynthesisTextTest, RemovesEmojiScalarsButKeepsJoinersAndNeighbouringBlocks)
{
    // The flag is a pair of regional indicators and both go. The spaces left around removed emoji
    // collapse or are trimmed before the full stop is added.
    const QString grinning = QString::fromUcs4(U"Hi \U0001F600 there \U0001F1FA\U0001F1F8", -1);
    EXPECT_EQ(preprocessText(grinning, QStringLiteral("en")), QStringLiteral("<en>Hi there.</en>"));

    // U+1F650 is the first scalar after the Emoticons block, which ends at U+1F64F, so this guards
    // the upper edge of the removed range.
    const QString kept = QString::fromUcs4(U"a\u200D\uFE0F\U0001F650", -1);
    EXPECT_EQ(preprocessText(kept, QStringLiteral("en")).toUcs4(),
              QString::fromUcs4(U"<en>a\u200D\uFE0F\U0001F650.</en>", -1).toUcs4());
}

TEST(SynthesisTextTest, AnUnknownLanguageListsTheAvailableOnesInOrder)
{
    try {
        preprocessText(QStringLiteral("Hello"), QStringLiteral("zh"));
        FAIL() << "zh was accepted";
    } catch (const std::invalid_argument& error) {
        // The whole message is compared, so adding or reordering a language changes this text as
        // well as the count below.
        EXPECT_STREQ(error.what(), "Invalid language: zh. Available: en, ko, ja, ar, bg, cs, da, de, el, es, et, fi, "
                                   "fr, hi, hr, hu, id, it, lt, lv, nl, pl, pt, ro, ru, sk, sl, sv, tr, uk, vi, na");
    }
    EXPECT_EQ(availableVoiceLanguages().size(), 32);
    EXPECT_EQ(preprocessText(QStringLiteral("Hola"), QStringLiteral("es")), QStringLiteral("<es>Hola.</es>"));
}

} // namespace
} // namespace qm
