// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchFixtures.h"
#include "research/statistics/ResearchRequestPlanner.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

namespace Planner = ResearchRequestPlanner;
using Plan = ResearchRequestPlan;

// Two sources: the first with two sections, the second with none.
std::vector<ResearchSource> suppliedSources()
{
    // Sections 0 and 1 exist here, so index 2 is the first invalid one; in the second source even
    // index 0 is invalid.
    ResearchSource first = test::researchSource("One. Two.");
    first.sections = {{"One", 0, 4, std::nullopt, {}}, {"Two", 5, 9, 2, {}}};
    return {first, test::researchSource("Other", "22222222-2222-4333-8444-555555555555")};
}

// Must equal the id that researchSource gives when none is passed, because suppliedSources leaves
// it out for the first source.
const QUuid firstID = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
const QUuid secondID = QUuid::fromString(QStringLiteral("22222222-2222-4333-8444-555555555555"));

// Relies on count being the default operation of a plan: countOf({}) is expected to fail for its
// missing terms.
Plan countOf(QStringList terms)
{
    Plan plan;
    plan.terms = std::move(terms);
    return plan;
}

Plan operation(Plan::Operation op)
{
    Plan plan;
    plan.operation = op;
    return plan;
}

// Works on its own copy of the plan and returns it, so a changed plan can be written as one
// expression inside the tables below.
template <typename Change>
Plan with(Plan plan, Change change)
{
    change(plan);
    return plan;
}

// An empty result means that the plan passed. Only InvalidPlan is turned into text; any other
// exception leaves the function and fails the test.
QString problemOf(const Plan& plan, bool hasSavedPassages = false)
{
    try {
        Planner::validate(plan, suppliedSources(), hasSavedPassages);
    } catch (const Planner::InvalidPlan& invalid) {
        return invalid.message();
    }
    return {};
}

// A plan that breaks one rule, the message validation fails with, and
// whether saved passages exist.
struct RuleCase {
    Plan plan;
    const char* message;
    // Set by a single row, analyze with sourceIDs, because analyze without saved passages is
    // refused with a message of its own.
    bool hasSavedPassages = false;
};

// The rules of the question, the terms and their forms.
std::vector<RuleCase> termAndFormCases()
{
    QStringList many;
    // There are 33 entries but only 20 different ones, so the limit of 32 must be applied to the
    // list as given, before repeats are dropped.
    for (int i = 0; i < 33; ++i)
        many << QStringLiteral("w%1").arg(i % 20);
    // One more than the 256 allowed, and again all the same form, so repeats count towards this
    // limit too.
    const QStringList tooManyForms(257, "x");
    // These groups go into a plan in the default matching mode, where even one group is refused
    // with another message. The row therefore passes only if the number of groups is checked
    // before the mode.
    std::vector<Plan::TermForms> groups(33, Plan::TermForms{"x", {"x"}});
    // Over-long texts exceed their limit by one character, 2001 for 2000 and 501 for 500. Some
    // lambdas capture the lists above by reference, which holds because with() calls them at once
    // and the rows keep only the finished plans.
    return {
        {with(operation(Plan::Operation::answer), [](Plan& p) { p.resolvedQuestion = " \n"; }),
         "resolvedQuestion must be the current task, at most 2000 characters"},
        {with(operation(Plan::Operation::answer), [](Plan& p) { p.resolvedQuestion = QString(2001, u'q'); }),
         "resolvedQuestion must be the current task, at most 2000 characters"},
        {countOf(many), "Use at most 32 nonempty literal terms, each at most 500 characters"},
        {countOf({"two\nlines"}), "Use at most 32 nonempty literal terms, each at most 500 characters"},
        {countOf({"?!"}), "Use at most 32 nonempty literal terms, each at most 500 characters"},
        {countOf({QString(501, u'a')}), "Use at most 32 nonempty literal terms, each at most 500 characters"},
        {with(countOf({"x"}), [&](Plan& p) { p.excludedForms = tooManyForms; }), "Use at most 256 explicit forms"},
        {with(countOf({"x"}), [](Plan& p) { p.excludedForms = {"a", " "}; }),
         "A form must be a nonempty word or phrase, not a pattern"},
        {with(countOf({"x"}), [&](Plan& p) { p.termForms = groups; }), "Too many form groups"},
        {with(countOf({"x"}), [](Plan& p) { p.termForms = {{"x", {"x\ry"}}}; }),
         "A form must be a nonempty word or phrase, not a pattern"},
        {with(countOf({"x"}),
              [](Plan& p) {
                  p.matchingMode = Plan::MatchingMode::customForms;
                  // The group names the right term but has no forms, so nothing could be counted
                  // for it.
                  p.termForms = {{"x", {}}};
              }),
         "Custom forms require exactly one nonempty group for each requested term"},
        {with(countOf({"x"}),
              [](Plan& p) {
                  p.matchingMode = Plan::MatchingMode::customForms;
                  // While case is ignored, "x" and "X" are the same term, which makes these two
                  // groups for one term.
                  p.termForms = {{"x", {"x"}}, {"X", {"X"}}};
              }),
         "Custom forms require exactly one nonempty group for each requested term"},
        {with(countOf({"x"}),
              [](Plan& p) {
                  p.matchingMode = Plan::MatchingMode::customForms;
                  // The number of groups is right, one for one term, but the group belongs to a
                  // term that was not requested.
                  p.termForms = {{"y", {"y"}}};
              }),
         "Custom forms require exactly one nonempty group for each requested term"},
        {with(countOf({"x"}), [](Plan& p) { p.termForms = {{"x", {"x"}}}; }),
         "Explicit form groups are valid only in customForms mode"},
    };
}

// The rules of the sources and sections chosen, and of each operation.
std::vector<RuleCase> scopeAndOperationCases()
{
    // Each entry is a valid section, so the number is all that is wrong. As with the terms,
    // dropping repeats first would leave one entry and hide the excess.
    const std::vector<Plan::Section> sections(1001, Plan::Section{firstID, 0});
    // The first row names known sources only, but three ids for two sources are too many even
    // though one is a repeat. Two equal ids pass, as the test of valid plans shows.
    return {
        {with(countOf({"x"}), [](Plan& p) { p.sourceIDs = {{firstID, secondID, firstID}}; }),
         "Selected sourceIDs must identify supplied sources"},
        {with(countOf({"x"}), [](Plan& p) { p.sourceIDs = {{QUuid::createUuid()}}; }),
         "Selected sourceIDs must identify supplied sources"},
        {with(countOf({"x"}), [&](Plan& p) { p.sections = sections; }), "Too many selected sections"},
        {with(countOf({"x"}), [](Plan& p) { p.sections = {{{firstID, 2}}}; }),
         "A selected sourceID or sectionIndex does not exist in source metadata"},
        {with(countOf({"x"}), [](Plan& p) { p.sections = {{{secondID, 0}}}; }),
         "A selected sourceID or sectionIndex does not exist in source metadata"},
        {with(countOf({"x"}),
              [](Plan& p) {
                  p.sourceIDs = {{secondID}};
                  // The section exists, but its source is not among the chosen ones; with
                  // sourceIDs set, sections may come from those sources only.
                  p.sections = {{{firstID, 0}}};
              }),
         "A selected sourceID or sectionIndex does not exist in source metadata"},
        {countOf({}), "Counting requires terms or includeTotalWords=true"},
        {with(operation(Plan::Operation::collect), [](Plan& p) { p.caseSensitive = true; }),
         "Count parameters and selected sections are valid only for operation=count"},
        {with(operation(Plan::Operation::answer), [](Plan& p) { p.sections = {{{firstID, 1}}}; }),
         "Count parameters and selected sections are valid only for operation=count"},
        {operation(Plan::Operation::analyze), "No saved passages exist; use answer to read the complete sources"},
        {with(operation(Plan::Operation::analyze), [](Plan& p) { p.sourceIDs = {{firstID}}; }),
         "Saved-passage analysis already defines its scope; leave sourceIDs null", true},
        {with(operation(Plan::Operation::answer), [](Plan& p) { p.clarification = "Which?"; }),
         "Only operation=clarify may include a clarification"},
        {with(countOf({"x"}), [](Plan& p) { p.clarification = "Which?"; }),
         "Only operation=clarify may include a clarification"},
        {operation(Plan::Operation::clarify), "Clarify needs one question of at most 500 characters and no sections"},
        {with(operation(Plan::Operation::clarify),
              [](Plan& p) {
                  p.clarification = "Which book?";
                  // The question itself is fine, and the chosen source is what makes the plan
                  // fail.
                  p.sourceIDs = {{firstID}};
              }),
         "Clarify needs one question of at most 500 characters and no sections"},
    };
}

// A row passes only when validate stops at the very rule it names. Where a plan breaks several
// rules, the table therefore also fixes which check comes first, and reordering the checks can
// fail a row.
TEST(ResearchRequestPlanValidation, EachRuleFailsWithItsOwnMessage)
{
    std::vector<RuleCase> cases = termAndFormCases();
    // The loop keeps the returned vector alive until it ends, so its rows can be moved out instead
    // of copied.
    for (RuleCase& c : scopeAndOperationCases())
        cases.push_back(std::move(c));
    QSet<QString> messages;
    for (const RuleCase& c : cases) {
        EXPECT_EQ(problemOf(c.plan, c.hasSavedPassages).toStdString(), c.message);
        messages.insert(QString::fromUtf8(c.message));
    }
    // Seven different messages come from the first table and nine from the second. A new rule with
    // a new message needs a row and a higher number here.
    EXPECT_EQ(messages.size(), 16);
}

TEST(ResearchRequestPlanValidation, AValidPlanIsTrimmedAndDeduplicated)
{
    // Case decides which spellings are one term.
    EXPECT_EQ(Planner::validate(countOf({"Дом", " дом "}), suppliedSources(), false).terms, QStringList{"Дом"});
    // With case significant both spellings stay as separate terms; the spaces around the second
    // are removed all the same.
    EXPECT_EQ(Planner::validate(with(countOf({"Дом", " дом "}), [](Plan& p) { p.caseSensitive = true; }),
                                suppliedSources(), false)
                  .terms,
              (QStringList{"Дом", "дом"}));
    // 32 terms with repeats pass and shrink.
    QStringList thirtyTwo;
    // Exactly at the limit, with four different terms, w0 to w3, repeated eight times each.
    for (int i = 0; i < 32; ++i)
        thirtyTwo << QStringLiteral("w%1").arg(i % 4);
    EXPECT_EQ(Planner::validate(countOf(thirtyTwo), suppliedSources(), false).terms.size(), 4);

    // The group's term has a leading space that the requested term lacks, so the two can be paired
    // only after trimming.
    const auto custom = [](bool caseSensitive) {
        return with(countOf({"дом"}), [&](Plan& p) {
            p.caseSensitive = caseSensitive;
            p.matchingMode = Plan::MatchingMode::customForms;
            p.termForms = {{" дом", {"дом", "дома", "Дома"}}};
        });
    };
    const Plan folded = Planner::validate(custom(false), suppliedSources(), false);
    // "Дома" equals "дома" while case is ignored, so the later spelling is dropped and the first
    // one stays.
    EXPECT_EQ(folded.termForms, (std::vector<Plan::TermForms>{{"дом", {"дом", "дома"}}}));
    EXPECT_EQ(Planner::validate(custom(true), suppliedSources(), false).termForms[0].forms,
              (QStringList{"дом", "дома", "Дома"}));

    const Plan selection = Planner::validate(with(countOf({"x"}),
                                                  [](Plan& p) {
                                                      p.sourceIDs = {{firstID, firstID}};
                                                      // Repeats are removed without sorting: 1, 0, 1
                                                      // becomes 1, 0, in the order of first appearance.
                                                      p.sections = {{{firstID, 1}, {firstID, 0}, {firstID, 1}}};
                                                  }),
                                             suppliedSources(), false);
    EXPECT_EQ(selection.sourceIDs, (std::vector<QUuid>{firstID}));
    EXPECT_EQ(selection.sections, (std::vector<Plan::Section>{{firstID, 1}, {firstID, 0}}));

    // Empty selections mean everything, so they pass where selections may not stand.
    const Plan collect = Planner::validate(with(operation(Plan::Operation::collect),
                                                [](Plan& p) {
                                                    p.sourceIDs = std::vector<QUuid>{};
                                                    p.sections = std::vector<Plan::Section>{};
                                                }),
                                           suppliedSources(), false);
    // The empty list has become an absent one, so code that reads a validated plan meets a single
    // form of "no selection".
    EXPECT_FALSE(collect.sourceIDs);
    EXPECT_FALSE(collect.sections);
    const Plan clarify = Planner::validate(with(operation(Plan::Operation::clarify),
                                                [](Plan& p) {
                                                    p.clarification = "  Which book?\n";
                                                    p.sourceIDs = std::vector<QUuid>{};
                                                }),
                                           suppliedSources(), false);
    EXPECT_EQ(clarify.clarification, QString("Which book?"));
    // The same operation without saved passages is refused, so the flag alone makes this plan
    // valid.
    EXPECT_EQ(problemOf(with(operation(Plan::Operation::analyze), [](Plan&) {}), true), QString());
    // Counting no terms is allowed once the total of words is asked for.
    EXPECT_EQ(problemOf(with(countOf({}), [](Plan& p) { p.includeTotalWords = true; })), QString());
    // Fields that the reply leaves out take the plan's defaults, so the decoded plan equals one
    // built with nothing but its operation.
    EXPECT_EQ(Planner::decodeReply("{\"operation\":\"answer\"}", suppliedSources(), false), operation(Plan::Operation::answer));
}

} // namespace
} // namespace qm
