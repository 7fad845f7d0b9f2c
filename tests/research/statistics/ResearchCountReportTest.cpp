// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchFixtures.h"
#include "research/statistics/ResearchCountReport.h"
#include "research/statistics/ResearchStatistics.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Plan = ResearchRequestPlan;
using ResearchCountReport::countReportText;
using ResearchCountReport::markdownCell;

// Runs count plans through ResearchStatistics::run and checks the Markdown lines that
// countReportText makes of the result. Plans are built by hand and sources come from the fixtures,
// so neither a planner nor a model takes part. Some expectations read a line by its position and
// others only ask whether a line is present, so a new line near the top of the report breaks the
// first kind alone.
const QString secondIDText = QStringLiteral("22222222-2222-4333-8444-555555555555");

Plan countPlan(QStringList terms)
{
    Plan plan;
    plan.terms = std::move(terms);
    return plan;
}

// The split keeps empty pieces, so blank lines of the report count in the positions that the tests
// pass to at().
QStringList reportLines(const Plan& plan, const std::vector<ResearchSource>& sources, const QString& language = "en")
{
    return countReportText(ResearchStatistics::run(plan, sources), language).split(u'\n');
}

TEST(ResearchCountReport, AOneTermCountOverAWholeText)
{
    EXPECT_EQ(reportLines(countPlan({"war"}), {test::researchSource("War, and war.")}),
              (QStringList{"**Sources:** notes.txt", "Count scope: Complete saved text", "", "• **war** — **2**", "",
                           "**Counting conditions:** Exact spelling; Case is ignored.", "",
                           "You can change these conditions in your next message."}));
    // Position 5 is the conditions line: sources, scope, blank, the term, blank, conditions.
    EXPECT_EQ(reportLines(countPlan({"war"}), {test::researchSource("war")}, "ru").at(5),
              QString::fromUtf8("**Условия подсчёта:** Точное написание; Без учёта регистра."));
}

TEST(ResearchCountReport, TwoTermsAreComparedAndBrokenDownBySource)
{
    // Gives five x, three y and one more word, so 9 words here and 11 with the two of the second
    // source.
    ResearchSource first = test::researchSource("x x x x x y y y [note]");
    // The name holds a pipe, a star and a line break; unescaped, they would change the Markdown or
    // split the line.
    first.displayName = "Part | one*\nend";
    const ResearchSource second = test::researchSource("x x", secondIDText);
    Plan plan = countPlan({"y", "x"});
    plan.includeTotalWords = true;
    const QStringList lines = reportLines(plan, {first, second});
    EXPECT_EQ(lines.at(0), "**Sources:** Part \\| one\\* end; notes.txt");
    EXPECT_TRUE(lines.contains("• **y** — **3**"));
    EXPECT_TRUE(lines.contains("• **x** — **7**"));
    EXPECT_TRUE(lines.contains("Total words: 11."));
    EXPECT_TRUE(lines.contains("- Part \\| one\\* end: y: 3; x: 5; Total words: 9."));
    // A source without a hit is still listed, with 0.
    EXPECT_TRUE(lines.contains("- notes.txt: y: 0; x: 2; Total words: 2."));
    // 7 − 3 = 4, and the more frequent term is named first although the plan lists it second.
    EXPECT_TRUE(lines.contains("“x” occurs 4 more times than “y”."));
    EXPECT_TRUE(lines.contains("The total includes letter and number sequences; internal hyphens and apostrophes join a word."));

    EXPECT_TRUE(reportLines(countPlan({"a", "b"}), {test::researchSource("a b")}).contains("Both terms occur equally often."));
    const QStringList three = reportLines(countPlan({"a", "b", "c"}), {test::researchSource("a b b")});
    // Comparison sentences are for exactly two terms, so with three no line may contain "occur".
    EXPECT_FALSE(three.filter("occur").size());
    // Carriage return and line feed each become a space, hence the two spaces before "e".
    EXPECT_EQ(markdownCell("a|b[c]*d\r\ne"), "a\\|b\\[c\\]\\*d  e");
}

TEST(ResearchCountReport, ConditionsFormsAndScopesAreSpelledOut)
{
    ResearchSource source = test::researchSource(QString::fromUtf8("дом дома. Второй дом."));
    // Offsets are characters with the end excluded: "дом дома." fills 0 to 9 and "Второй дом."
    // fills 10 to 21.
    source.sections = {{"Chapter 1", 0, 9, std::nullopt, {}}, {"Chapter [2]", 10, 21, 3, {}}};
    Plan custom = countPlan({QString::fromUtf8("дом"), "cat"});
    custom.matchingMode = Plan::MatchingMode::customForms;
    custom.termForms = {{QString::fromUtf8("дом"), {QString::fromUtf8("дом"), QString::fromUtf8("дома")}}, {"cat", {"cat"}}};
    custom.excludedForms = {"x*"};
    custom.caseSensitive = true;
    // The sections are chosen in reverse, yet the report names them in the order of the source.
    custom.sections = {{{source.id, 1}, {source.id, 0}}};
    const QStringList lines = reportLines(custom, {source});
    EXPECT_FALSE(lines.contains("Count scope: Complete saved text"));
    EXPECT_EQ(lines.at(1), "notes.txt — Selected sections: Chapter 1; Chapter \\[2\\]");
    EXPECT_TRUE(lines.contains("**Counting conditions:** Specified variants; Case is significant."));
    EXPECT_TRUE(lines.contains("Excluded spellings: x\\*."));
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Specified variants «дом»: дом; дома.")));
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Counted forms «дом»: дом — 2; дома — 1.")));
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Counted forms «cat»: No matches.")));

    Plan total;
    total.includeTotalWords = true;
    const QStringList totalOnly = reportLines(total, {test::researchSource("one two")});
    EXPECT_TRUE(totalOnly.filter("Counting conditions").isEmpty());
    // Without terms the total moves up to position 3, right after the blank line.
    EXPECT_EQ(totalOnly.at(3), "Total words: 2.");

    Plan forms = countPlan({QString::fromUtf8("дом")});
    forms.matchingMode = Plan::MatchingMode::wordForms;
    const QStringList expanded = reportLines(forms, {test::researchSource(QString::fromUtf8("Дома нет."))});
    // The form is shown as the text spells it, with its capital, not as the plan's term does.
    EXPECT_TRUE(expanded.contains(QString::fromUtf8("Counted forms «дом»: Дома — 1.")));
    EXPECT_TRUE(expanded.contains("Word forms are grouped; different meanings of the same spelling are not separated."));
    EXPECT_TRUE(expanded.filter("The total includes").isEmpty());
}

} // namespace
} // namespace qm
