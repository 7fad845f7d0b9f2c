// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "library/detail/FindCount.h"
#include "library/detail/FindPosition.h"
#include "library/detail/HighlightedText.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// "The end" has one hit of "the"; "other theme" has two ("o-the-r" and
// "the-me"): three hits in two rows.
TEST(TranscriptFind, CountsHitsAndStepsThroughRowsWithWrap)
{
    // The third argument is the whole text. It holds the same words as the two rows, yet with rows
    // given only the rows are counted: the total stays 3, paragraphs stays empty and the anchors
    // are numbered by row.
    const FindCount count = FindCount::of(u"the"_qs, {u"The end"_qs, u"other theme"_qs}, u"The end other theme"_qs);
    EXPECT_EQ(count.total, 3);
    EXPECT_EQ(count.rowHits, (std::map<int, int>{{0, 1}, {1, 2}}));
    EXPECT_EQ(count.anchors, (QStringList{u"seg-0"_qs, u"seg-1"_qs}));
    EXPECT_TRUE(count.paragraphs.isEmpty());
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    EXPECT_EQ(FindPosition::countText(count.total), u"3 matches"_qs);

    // The position runs over rows with hits, not over hits, so three hits in two rows give "/2".
    // Until the first step there is no current row, shown as a dash.
    FindPosition position(int(count.anchors.size()));
    EXPECT_EQ(position.text(), u"–/2"_qs);
    position.step(+1);
    EXPECT_EQ(position.text(), u"1/2"_qs);
    // A step back from row 1 wraps to the last row, and the next step forward wraps to the first
    // again.
    position.step(-1);
    EXPECT_EQ(position.text(), u"2/2"_qs);
    position.step(+1);
    EXPECT_EQ(position.text(), u"1/2"_qs);
}

TEST(TranscriptFind, FirstStepBackGoesToTheLastRowAndNoRowsMeansNoPosition)
{
    // With no current row yet, a step back lands on the last index, 2 of 0 to 2, shown one-based
    // as 3/3.
    FindPosition back(3);
    back.step(-1);
    EXPECT_EQ(back.index(), 2);
    EXPECT_EQ(back.text(), u"3/3"_qs);

    // With zero rows a step has nowhere to go: the index stays absent and the text is empty
    // instead of "–/0".
    FindPosition none(0);
    none.step(+1);
    EXPECT_FALSE(none.index().has_value());
    EXPECT_EQ(none.text(), QString());
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    EXPECT_EQ(FindPosition::countText(0), u"No matches"_qs);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"ru"_qs);
    EXPECT_EQ(FindPosition::countText(7), u"7 совпадений"_qs);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

TEST(TranscriptFind, HitRules)
{
    // In "aaaaa" the hits of "aa" start at 0 and 2; the last letter is left over, so the total is
    // 2. The accent and CR LF cases show that a hit may not end inside a character made of several
    // code units.
    const struct {
        const char* name;
        QString query;
        QString row;
        int total;
    } cases[] = {
        {"hits do not overlap", u"aa"_qs, u"aaaaa"_qs, 2},
        {"case folds", u"HELLO"_qs, u"hello Hello"_qs, 2},
        {"accents are not folded", u"cafe"_qs, u"café"_qs, 0},
        {"a decomposed accent is not cut off", u"cafe"_qs, u"cafe\u0301"_qs, 0},
        {"a line break written as CR LF is not cut in two", u"a\r"_qs, u"a\r\nb"_qs, 0},
        {"blanks around the query are trimmed", u" \tend\u00a0"_qs, u"the end"_qs, 1},
        {"a blank query counts nothing", u" \t "_qs, u"   "_qs, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindCount::of(c.query, {c.row}, {}).total, c.total) << c.name;
}

TEST(TranscriptFind, ItemWithoutSegmentsCountsItsNonBlankLines)
{
    // Without segments the text is split at line breaks. Blank lines are dropped before numbering,
    // so the fourth line, "we go, go", becomes para-1; leading blanks of a kept line stay.
    const FindCount count = FindCount::of(u"go"_qs, {}, u"  go on\n\n \t\nwe go, go\nstop"_qs);
    EXPECT_EQ(count.paragraphs, (QStringList{u"  go on"_qs, u"we go, go"_qs, u"stop"_qs}));
    EXPECT_EQ(count.rowHits, (std::map<int, int>{{0, 1}, {1, 2}}));
    EXPECT_EQ(count.anchors, (QStringList{u"para-0"_qs, u"para-1"_qs}));
    EXPECT_EQ(count.total, 3);
}

TEST(TranscriptFind, CountingStopsAtTwoHundred)
{
    // 150 hits, then 100 more, then a row that is never reached.
    const QStringList rows{QString(150, u'x'), QString(100, u'x'), u"x"_qs};
    // The limit cuts inside a row: 200 - 150 leaves 50 of the second row's 100 hits, and the third
    // row gets neither an entry nor an anchor.
    const FindCount count = FindCount::of(u"x"_qs, rows, {});
    EXPECT_EQ(count.total, FindCount::limit);
    EXPECT_EQ(count.rowHits, (std::map<int, int>{{0, 150}, {1, 50}}));
    EXPECT_EQ(count.anchors, (QStringList{u"seg-0"_qs, u"seg-1"_qs}));
}

TEST(TranscriptFind, HighlightingEscapesFirstAndMarksAtMostTheCountedHits)
{
    // Hits are found in the raw text and each piece is escaped on its own. A search in the escaped
    // text would find "&" inside "&lt;" as well, or mark only part of "&amp;".
    const QString mark = u"<span style=\"background-color:yellow; font-weight:bold\">"_qs;
    const struct {
        const char* name;
        QString text;
        QString query;
        int count;
        QString rich;
    } cases[] = {
        {"markup in the text stays text", u"<b>the</b> & The"_qs, u"the"_qs, 2,
         u"&lt;b&gt;"_qs + mark + u"the</span>&lt;/b&gt; &amp; "_qs + mark + u"The</span>"_qs},
        {"only the counted hits", u"the the the"_qs, u"the"_qs, 1, mark + u"the</span> the the"_qs},
        {"an ampersand as the query", u"R&D"_qs, u"&"_qs, 1, u"R"_qs + mark + u"&amp;</span>D"_qs},
        {"no count marks nothing", u"a<b"_qs, u"a"_qs, 0, u"a&lt;b"_qs},
        {"a blank query marks nothing", u"a & b"_qs, u"  "_qs, 3, u"a &amp; b"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(highlightedText(c.text, c.query, c.count, u"yellow"_qs), c.rich) << c.name;
}

} // namespace
} // namespace qm
