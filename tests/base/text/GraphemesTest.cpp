// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text/GraphemeText.h"
#include "base/text/Graphemes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qm {
namespace {

// "e" followed by a combining acute accent: one character of two code units.
const QString decomposedE = QStringLiteral("e\u0301");
// A thumbs-up with a skin tone: one character of four code units.
const QString thumbsUp = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");

struct CountCase {
    QString text;
    std::vector<qsizetype> boundaries;
};

TEST(Graphemes, BoundariesCountAndSplitFollowUserPerceivedCharacters)
{
    const std::vector<CountCase> cases = {
        {QString(), {0}},
        {QStringLiteral("abc"), {0, 1, 2, 3}},
        {QStringLiteral("a\r\nb"), {0, 1, 3, 4}},
        {QStringLiteral("caf") + decomposedE, {0, 1, 2, 3, 5}},
        {thumbsUp + QStringLiteral("!"), {0, 4, 5}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(graphemeBoundaries(c.text), c.boundaries);
        const qsizetype count = qsizetype(c.boundaries.size()) - 1;
        EXPECT_EQ(graphemeCount(c.text), count);
        EXPECT_EQ(graphemes(c.text).size(), count);
        EXPECT_EQ(graphemes(c.text).join(QString()), c.text);
        EXPECT_EQ(graphemeCount(c.text, 1), std::min<qsizetype>(count, 1));
    }
}

TEST(Graphemes, NoBoundaryFallsInsideASurrogatePairOfAComplexScriptText)
{
    const QString text = QString::fromUtf8("\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 ")
        + thumbsUp + QString::fromUtf8(" \xF0\x9F\x98\x80");
    for (const qsizetype at : graphemeBoundaries(text)) {
        EXPECT_FALSE(at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate()) << at;
        EXPECT_TRUE(isGraphemeBoundary(text, at)) << at;
    }
    for (const QString& character : graphemes(text))
        EXPECT_FALSE(character.back().isHighSurrogate() || character.front().isLowSurrogate());
}

TEST(Graphemes, LeadingCharactersAndStepsNeverCutACharacter)
{
    const QString text = QStringLiteral("a") + decomposedE + thumbsUp + QStringLiteral("b");
    EXPECT_EQ(leadingGraphemes(text, 0), QString());
    EXPECT_EQ(leadingGraphemes(text, 2), QStringLiteral("a") + decomposedE);
    EXPECT_EQ(leadingGraphemes(text, 3), QStringLiteral("a") + decomposedE + thumbsUp);
    EXPECT_EQ(leadingGraphemes(text, 10), text);
    EXPECT_EQ(leadingGraphemes(QStringLiteral("plain"), 3), QStringLiteral("pla"));

    EXPECT_FALSE(isGraphemeBoundary(text, 2));
    EXPECT_FALSE(isGraphemeBoundary(QStringLiteral("\r\n"), 1));
    EXPECT_TRUE(isGraphemeBoundary(text, 3));
    EXPECT_EQ(graphemesAfter(text, 0, 2), 3);
    EXPECT_EQ(graphemesAfter(text, 3, 9), text.size());
    EXPECT_EQ(graphemesBefore(text, 7, 1), 3);
    EXPECT_EQ(graphemesBefore(text, 7, 9), 0);
}

// A text is taken to be one character per unit only where it is: then its
// count of characters is its size. Short texts and long ones (which Qt
// searches many units at a time), with the unit that rules it out first,
// in the middle or last.
TEST(Graphemes, EachUnitIsACharacterOnlyWhereItIs)
{
    const QString plain = QString(300, u'a');
    const struct {
        QString text;
        bool eachUnit;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("Call at 10:30.\n\tok"), true},
        {QStringLiteral("caf\u00e9 \u02ff"), true},
        {QStringLiteral("line\r\nnext"), false},
        {QStringLiteral("cafe\u0301"), false},
        {QStringLiteral("\u0451\u043b\u043a\u0430"), false},
        {QStringLiteral("\U0001F600"), false},
        {plain, true},
        {QStringLiteral("\r") + plain, false},
        {plain + QStringLiteral("\r"), false},
        {plain + QStringLiteral("\u0301") + plain, false},
        {plain + QStringLiteral("\u02ff\r"), false},
        {plain + QStringLiteral("\u02ff"), true},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(eachUnitIsAGrapheme(each.text), each.eachUnit) << each.text.left(20).toStdString();
        if (each.eachUnit)
            EXPECT_EQ(graphemeCount(each.text), each.text.size());
    }
}

TEST(GraphemeText, SlicesAndFindsByCharacters)
{
    const GraphemeText text(QStringLiteral("caf") + decomposedE + QStringLiteral(" cafe"));
    EXPECT_EQ(text.size(), 9);
    EXPECT_EQ(text.slice(2, 4).toString(), QStringLiteral("f") + decomposedE);
    EXPECT_EQ(text.slice(7, 3).toString(), QString());
    EXPECT_EQ(text.last(4), QStringLiteral("cafe"));
    EXPECT_EQ(text.last(40), text.text());
    // "cafe" also matches the first code units of the decomposed word, which
    // end inside its last character: only the second word is an occurrence.
    EXPECT_EQ(text.find(QStringLiteral("cafe")), 5);
    EXPECT_EQ(text.find(QStringLiteral("tea")), std::nullopt);
}

} // namespace
} // namespace qm
