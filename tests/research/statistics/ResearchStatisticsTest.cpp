// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "research/ResearchArchive.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFailure.h"
#include "research/ResearchFixtures.h"
#include "research/statistics/ResearchStatistics.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

namespace Statistics = ResearchStatistics;
using Plan = ResearchRequestPlan;
using Range = Statistics::Range;
using Failure = Statistics::Failure;

// An id for a second source, so that it differs from the id test::researchSource gives when none
// is passed; two sources under one id would count as a duplicate or a conflict.
const QString secondIDText = QStringLiteral("22222222-2222-4333-8444-555555555555");

// Counts over one range that spans the whole text. A Range is a start and a length in UTF-16
// units, not a start and an end, so text.size() fits here because the start is 0.
qint64 words(const QString& text, const QSet<QString>& excluded = {}, bool caseSensitive = false)
{
    return Statistics::totalWordCount(text, {{0, text.size()}}, excluded, caseSensitive);
}

TEST(ResearchStatisticsWords, WordsAreCoreScalarsJoinedInsideByApostrophesAndHyphens)
{
    struct Case {
        QString text;
        qint64 words;
    };
    // A joiner counts as part of a word only with a core scalar directly on both sides, so "a-" is
    // one word and "a--b" is two. Points and commas always split: "a--b 3.14 1,000 ok.go" gives a,
    // b, 3, 14, 1, 000, ok and go, which makes 8. A combining mark with no letter before it starts
    // no word, while after "e" it stays inside that word.
    const Case cases[] = {
        {"", 0},
        {" ,.; -- ", 0},
        {"don't stop", 2},
        {QString::fromUtf8("don’t"), 1},
        {QString::fromUtf8("don`t"), 2},
        {"a - b", 2},
        {"a-", 1},
        {"'tis dogs'", 2},
        {"a--b 3.14 1,000 ok.go", 8},
        {QString::fromUtf8("rock’n’roll e-mail snake_case mother-in-law"), 4},
        {QString::fromUtf8("\u0301"), 0},
        {QString::fromUtf8("e\u0301"), 1},
        {QString::fromUtf8("x \U0001F600 y\U0001F600z"), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(words(c.text), c.words) << c.text.toStdString();
}

TEST(ResearchStatisticsWords, ExcludedKeysAndRangesDecideWhichWordsCount)
{
    // Without case sensitivity the key "the" removes three spellings and leaves "cat". With it,
    // the next line drops just the lower-case word, so "The", "THE" and "cat" remain.
    EXPECT_EQ(words("The the THE cat", {"the"}), 1);
    EXPECT_EQ(words("The the THE cat", {"the"}, true), 3);
    EXPECT_EQ(words("don't", {QString::fromUtf8("don’t")}), 1); // the word's own text is compared
    EXPECT_EQ(words("don't", {"don't"}), 0);
    // After a scalar beyond the Basic Multilingual Plane the offsets still fit the ranges.
    const QString text = QString::fromUtf8("\U0001F600 ab cd ef");
    // The emoji takes units 0 and 1, so "ab" is at 3 to 4, "cd" at 6 to 7 and "ef" at 9 to 10. The
    // range {3, 5} ends before unit 8 and so holds "ab" and "cd". A word counts only if it lies
    // wholly inside a range.
    EXPECT_EQ(Statistics::totalWordCount(text, {{3, 5}}, {}, false), 2);
    EXPECT_EQ(Statistics::totalWordCount(text, {{4, 4}}, {}, false), 1);  // "ab" starts before the range
    EXPECT_EQ(Statistics::totalWordCount(text, {{3, 4}}, {}, false), 1);  // "cd" runs past its end

    // The stop is requested before the call, so even a text of three units must notice it.
    // Cancelling is reported by an exception, not by a partial count.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(Statistics::totalWordCount("a b", {{0, 3}}, {}, false, stop.get_token()), CancellationError);
}

TEST(ResearchStatisticsWords, TheSingleWordAndRangeRules)
{
    // The whole form has to be one word from its first unit to its last, so a leading or trailing
    // joiner, a point, a space or an accent with no letter before it disqualifies it.
    for (const char* form : {"don't", "mother-in-law", "rock’n’roll", "7", "e\u0301"})
        EXPECT_TRUE(Statistics::isSingleWordForm(QString::fromUtf8(form))) << form;
    for (const char* form : {"New York", "-ish", "ok.", "a--b", "", "\u0301a", "a'"})
        EXPECT_FALSE(Statistics::isSingleWordForm(QString::fromUtf8(form))) << form;
    EXPECT_FALSE(Statistics::isWordCoreScalar(U'\u02BC')); // a letter, yet only a joiner
    EXPECT_TRUE(Statistics::isWordCoreScalar(U'_'));

    const std::vector<Range> ranges{{2, 3}, {10, 5}};
    // The cursor is passed by reference and carried from one query to the next, moving past ranges
    // that end before the queried stretch. That is why the queries below come in ascending order
    // of start.
    std::size_t cursor = 0;
    EXPECT_FALSE(Statistics::isInSelectedRanges(1, 2, ranges, cursor));
    EXPECT_TRUE(Statistics::isInSelectedRanges(2, 3, ranges, cursor));
    EXPECT_FALSE(Statistics::isInSelectedRanges(4, 7, ranges, cursor)); // into the gap and beyond
    // Units 12 to 14 end exactly where the range {10, 5} ends, at 15, and still count as inside,
    // since range ends are exclusive. The query at 15 is then outside and pushes the cursor to 2,
    // one past the last range.
    EXPECT_TRUE(Statistics::isInSelectedRanges(12, 3, ranges, cursor));
    EXPECT_EQ(cursor, 1u);
    EXPECT_FALSE(Statistics::isInSelectedRanges(15, 1, ranges, cursor));
    EXPECT_EQ(cursor, 2u);
    // The input may be unsorted. {0, 4} and {4, 1} merely touch and still join to {0, 5}; {10, 2}
    // and {11, 5} overlap and join to {10, 6}, because the later end, 16, wins.
    EXPECT_EQ(Statistics::mergeRanges({{10, 2}, {0, 4}, {4, 1}, {11, 5}}), (std::vector<Range>{{0, 5}, {10, 6}}));
}

// Sets nothing but the terms, so each test shows the fields it depends on and leaves the others at
// the plan's defaults.
Plan countPlan(QStringList terms)
{
    Plan plan;
    plan.terms = std::move(terms);
    return plan;
}

// The plan comes in by value, so the change is made on a copy. A shared plan such as `phrase`
// further down can be varied without affecting its later uses.
template <typename Change>
Plan with(Plan plan, Change change)
{
    change(plan);
    return plan;
}

// Reads the first term in the first source, so it suits plans with one term. An empty result makes
// at() throw instead of reading out of bounds.
qint64 countIn(const QString& text, const Plan& plan)
{
    const ResearchStatisticsResult result = Statistics::run(plan, {test::researchSource(text)});
    return result.terms.at(0).counts.at(0).count;
}

TEST(ResearchStatisticsRun, TermsCountAsWholeWordsLiterally)
{
    const Plan caseSensitive = with(countPlan({"cat"}), [](Plan& p) { p.caseSensitive = true; });
    struct Case {
        const char* text;
        Plan plan;
        qint64 count;
    };
    // Matches may overlap: "ha ha" is found in "ha ha ha" at 0 and at 3. Whitespace and Unicode
    // form are compared as written, so "New  York" with two spaces and a decomposed "é" do not
    // match. The word boundary matters only next to word characters: "c++" is also found at the
    // start of "c+++", whereas "in-cat" and "war's" are single words and hide the shorter term.
    const Case cases[] = {
        {"cat Cat. cats concatenate (cat) in-cat", countPlan({"cat"}), 3},
        {"cat Cat. cats", caseSensitive, 1},
        {"ha ha ha", countPlan({"ha ha"}), 2},
        {"New York, New  York, New\nYork", countPlan({"New York"}), 1},
        {"in-law law don't don", countPlan({"law"}), 1},
        {"c++ c+++ c", countPlan({"c++"}), 2},
        {"caf\u00e9 cafe\u0301", countPlan({"caf\u00e9"}), 1},
        {"war warning prewar war's", countPlan({"war"}), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countIn(QString::fromUtf8(c.text), c.plan), c.count) << c.text;
}

TEST(ResearchStatisticsRun, FormsAreCountedTogetherAndListedByTheirSpelling)
{
    // The forms are filed under "Дом" while the plan's term is "дом"; the run pairs them in spite
    // of the case. The count adds the forms up, and matchedForms splits the same total by
    // spelling, here 1 and 1.
    const Plan custom = with(countPlan({QString::fromUtf8("дом")}), [](Plan& p) {
        p.matchingMode = Plan::MatchingMode::customForms;
        p.termForms = {{QString::fromUtf8("Дом"), {QString::fromUtf8("дом"), QString::fromUtf8("дома")}}};
    });
    const ResearchStatisticsResult result = Statistics::run(custom, {test::researchSource(QString::fromUtf8("дом дома"))});
    EXPECT_EQ(result.terms[0].counts[0].count, 2);
    ASSERT_TRUE(result.matchedForms);
    EXPECT_EQ(result.matchedForms->at(0).forms,
              (std::vector<ResearchStatisticsResult::SurfaceForm>{{QString::fromUtf8("дом"), 1},
                                                                  {QString::fromUtf8("дома"), 1}}));

    // Two forms finding the same stretch count it once; the surface keeps the text's own case.
    const Plan twoCases = with(countPlan({"war"}), [](Plan& p) {
        p.matchingMode = Plan::MatchingMode::customForms;
        p.termForms = {{"war", {"war", "WAR"}}};
        p.caseSensitive = true;
    });
    // With case sensitivity "war" and "WAR" are each found once and "War" equals neither form,
    // which gives 2. Ignoring case would give 3.
    EXPECT_EQ(countIn("war WAR War", twoCases), 2);

    // No list of forms is given here, so the run itself expands the term. "Дом", "дома" and
    // "домами" count, while "домовой" is a different word that merely starts with the same
    // letters.
    const Plan wordForms = with(countPlan({QString::fromUtf8("дом")}),
                                [](Plan& p) { p.matchingMode = Plan::MatchingMode::wordForms; });
    const ResearchStatisticsResult expanded =
        Statistics::run(wordForms, {test::researchSource(QString::fromUtf8("Дом, дома и домами; домовой"))});
    EXPECT_EQ(expanded.terms[0].counts[0].count, 3);
    EXPECT_EQ(expanded.matchedForms->at(0).forms.size(), 3u);

    // Excluding the term itself leaves nothing to count.
    const Plan excluded = with(countPlan({"war"}), [](Plan& p) { p.excludedForms = {"WAR"}; });
    const ResearchStatisticsResult none = Statistics::run(excluded, {test::researchSource("war War")});
    EXPECT_EQ(none.terms[0].counts[0].count, 0);
    // The list of forms is present but empty for this plan, because it excludes forms. A plain
    // plan, checked last, has no list at all, so absent and empty mean different things to a
    // reader of the result.
    ASSERT_TRUE(none.matchedForms);
    EXPECT_TRUE(none.matchedForms->at(0).forms.empty());
    EXPECT_FALSE(Statistics::run(countPlan({"war"}), {test::researchSource("war")}).matchedForms);
}

// Adds sections named S0, S1 and so on, from pairs of start and exclusive end. These are not the
// start and length of a Range. Only the section at index 1 gets a page number, 7, which lets a
// test see that pages are carried into the result.
ResearchSource sectioned(const QString& text, std::vector<std::pair<qint64, qint64>> bounds)
{
    ResearchSource source = test::researchSource(text);
    for (std::size_t i = 0; i < bounds.size(); ++i)
        source.sections.push_back({QStringLiteral("S%1").arg(i), bounds[i].first, bounds[i].second,
                                   i == 1 ? std::optional<qint64>(7) : std::nullopt, {}});
    return source;
}

Plan inSections(Plan plan, const ResearchSource& source, std::vector<qint64> indexes)
{
    // Creates the list even when no indexes follow. A plan with an empty list differs from one
    // with no list: the first is refused as invalid, the second counts whole sources.
    plan.sections.emplace();
    for (const qint64 index : indexes)
        plan.sections->push_back({source.id, index});
    return plan;
}

TEST(ResearchStatisticsRun, SectionsLimitTheCount)
{
    //                                       0         1         2
    //                                       0123456789012345678901234567
    const ResearchSource source = sectioned("new york | new york new york",
                                            {{0, 3}, {3, 9}, {11, 19}, {20, 28}, {20, 20}, {4, 8}});
    const ResearchStatisticsResult result =
        Statistics::run(inSections(countPlan({"new york"}), source, {3, 1, 3}), {source});
    // The indexes were given as 3, 1, 3. The result lists a section once and in ascending order,
    // so two entries remain, 1 and then 3.
    ASSERT_TRUE(result.sources[0].sections);
    EXPECT_EQ(result.sources[0].sections->size(), 2u);
    EXPECT_EQ(result.sources[0].sections->at(0).sectionIndex, 1);
    EXPECT_EQ(result.sources[0].sections->at(0).page, std::optional<qint64>(7));
    EXPECT_EQ(result.sources[0].sections->at(1).sectionIndex, 3);
    // Sections 1 and 3 cover units 3 to 8 and 20 to 27. The phrase at 0 starts before unit 3, and
    // the one at 11 lies in neither section.
    EXPECT_EQ(result.terms[0].counts[0].count, 1); // at 20; the one at 0 lies half outside
    // Adjacent sections join: the phrase over their boundary counts.
    EXPECT_EQ(Statistics::run(inSections(countPlan({"new york"}), source, {1, 0}), {source}).terms[0].counts[0].count, 1);
    // A gap between them keeps a phrase across it out.
    EXPECT_EQ(Statistics::run(inSections(countPlan({"new york"}), source, {0, 5}), {source}).terms[0].counts[0].count, 0);
    // An empty section is listed and selects nothing.
    const ResearchStatisticsResult empty = Statistics::run(inSections(countPlan({"new york"}), source, {4}), {source});
    // Section 4 starts and ends at 20. It is valid and stays in the list, so the result still
    // shows what was chosen although nothing could be found in it.
    EXPECT_EQ(empty.sources[0].sections->size(), 1u);
    EXPECT_EQ(empty.terms[0].counts[0].count, 0);

    // This source holds the term as well, so the sizes checked below prove that it was left out
    // and not merely counted as zero.
    ResearchSource other = test::researchSource("new york", secondIDText);
    const ResearchStatisticsResult onlyFirst =
        Statistics::run(inSections(countPlan({"new york"}), source, {2}), {source, other});
    EXPECT_EQ(onlyFirst.sources.size(), 1u); // the other source has no chosen section
    EXPECT_EQ(onlyFirst.terms[0].counts.size(), 1u);
}

// Returns the failure so that a test can compare its case, source and section together. Exceptions
// of another type pass through and fail the calling test.
Failure failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Failure& failure) {
        return failure;
    }
    // The value returned below is a filler. It may happen to equal the expected failure, so it is
    // this recorded error that makes the test fail when nothing was thrown.
    ADD_FAILURE() << "no failure";
    return Failure(Failure::Case::noSources);
}

TEST(ResearchStatisticsRun, WhatCannotBeCountedFailsInOrder)
{
    // The emoji fills units 1 and 2 of a text of four. Section 0 therefore ends between its
    // halves, section 1 ends past the text, section 2 starts between the halves, and section 3 is
    // empty but valid.
    const ResearchSource source = sectioned(QString::fromUtf8("a\U0001F600b"), {{0, 2}, {0, 9}, {2, 4}, {1, 1}});
    // Keeps the id and changes the text. An exact duplicate is accepted, but two texts under one
    // id leave it undecided which one to count.
    ResearchSource changed = source;
    changed.text = "other";
    const ResearchSource second = test::researchSource("x", secondIDText);
    const QUuid unknown = QUuid::fromString(QStringLiteral("33333333-2222-4333-8444-555555555555"));
    const Plan collect = with(countPlan({}), [](Plan& p) { p.operation = Plan::Operation::collect; });
    struct Case {
        std::function<void()> run;
        Failure failure;
    };
    // Several cases break two rules at once to fix the order of the checks. With no sources given,
    // a collecting plan still fails as invalidPlan and the term "?!" as emptyTerm, so the plan and
    // its terms are examined before the sources.
    const Case cases[] = {
        {[&] { Statistics::run(countPlan({"a"}), {}); }, Failure(Failure::Case::noSources)},
        {[&] { Statistics::run(collect, {}); }, Failure(Failure::Case::invalidPlan)},
        {[&] { Statistics::run(countPlan({}), {source}); }, Failure(Failure::Case::invalidPlan)},
        {[&] { Statistics::run(countPlan({"a", "?!"}), {}); }, Failure(Failure::Case::emptyTerm)},
        {[&] { Statistics::run(countPlan({"a"}), {source, changed}); },
         Failure(Failure::Case::conflictingSource, source.id)},
        {[&] { Statistics::run(with(countPlan({"a"}), [&](Plan& p) { p.sourceIDs = {{unknown}}; }), {source}); },
         Failure(Failure::Case::missingSource, unknown)},
        {[&] {
             Statistics::run(with(countPlan({"a"}), [&](Plan& p) { p.sections = std::vector<Plan::Section>{}; }),
                             {source});
         },
         Failure(Failure::Case::invalidPlan)},
        {[&] {
             // The plan picks the second source but a section of the first. The failure names the
             // source the section belongs to, which is given to the run but not selected by the
             // plan.
             Statistics::run(with(inSections(countPlan({"a"}), source, {0}), [&](Plan& p) { p.sourceIDs = {{second.id}}; }),
                             {source, second});
         },
         Failure(Failure::Case::missingSource, source.id)},
        {[&] { Statistics::run(inSections(countPlan({"a"}), source, {4}), {source}); },
         Failure(Failure::Case::invalidSection, source.id, 4)},
        {[&] { Statistics::run(inSections(countPlan({"a"}), source, {1}), {source}); },
         Failure(Failure::Case::invalidSection, source.id, 1)},
        {[&] { Statistics::run(inSections(countPlan({"a"}), source, {0}), {source}); }, // ends inside the pair
         Failure(Failure::Case::invalidSection, source.id, 0)},
        {[&] { Statistics::run(inSections(countPlan({"a"}), source, {2}), {source}); }, // starts inside it
         Failure(Failure::Case::invalidSection, source.id, 2)},
        // Accepted by resolution as received, refused by validation.
        {[&] { Statistics::run(with(countPlan({"a"}), [](Plan& p) { p.termForms = {{"a", {"a"}}}; }), {source}); },
         Failure(Failure::Case::invalidPlan)},
    };
    // The index goes into the message because the cases have no names, so inserting a case shifts
    // the numbers after it.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(failureOf(cases[i].run), cases[i].failure) << "case " << i;

    EXPECT_EQ(Statistics::run(inSections(countPlan({"a"}), source, {3}), {source}).terms[0].counts[0].count, 0);
    // Excluded words are taken from the total by comparing single words, so a phrase such as "New
    // York" could not match one. The combination is refused, while the same phrase passes once no
    // total is asked for.
    const Plan phrase = with(countPlan({"a"}), [](Plan& p) {
        p.excludedForms = {"New York"};
        p.includeTotalWords = true;
    });
    try {
        Statistics::run(phrase, {source});
        ADD_FAILURE() << "a phrase was excluded from the total";
    } catch (const ResearchFailure& failure) {
        EXPECT_EQ(failure.message(), "To exclude words from a total word count, specify individual words, not phrases.");
    }
    EXPECT_NO_THROW(Statistics::run(with(phrase, [](Plan& p) { p.includeTotalWords = false; }), {source}));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(Statistics::run(countPlan({"a"}), {source}, stop.get_token()), CancellationError);
}

// The same result apart from its identities and dates.
void expectSameCounts(ResearchStatisticsResult a, ResearchStatisticsResult b)
{
    // Has to come before the loop, which blanks the ids. Both results are copies, so the caller's
    // stay intact.
    EXPECT_NE(a.id, b.id);
    for (ResearchStatisticsResult* r : {&a, &b}) {
        r->id = {};
        r->createdAt = 0;
        for (ResearchCountResult& term : r->terms) {
            // Each term has an id and a date of its own, so clearing just the outer ones would
            // still leave two equal runs unequal.
            term.id = {};
            term.createdAt = 0;
        }
    }
    EXPECT_EQ(a, b);
}

TEST(ResearchStatisticsRun, ARunIsRepeatableAndKnowsWhenItIsCurrent)
{
    ResearchSource first = test::researchSource("War and peace. War again.");
    const ResearchSource duplicate = first;
    const ResearchSource second = test::researchSource("Peace only.", secondIDText);
    const Plan plan = with(countPlan({" war", "peace"}), [](Plan& p) { p.includeTotalWords = true; });
    // The exact copy at the end is dropped, so two sources remain, in the order in which they
    // first appear. Without that, "War and peace. War again." would be counted twice.
    const ResearchStatisticsResult result = Statistics::run(plan, {first, second, duplicate});
    // The plan keeps " war" with its space, while the counted term is "war". Keeping the received
    // form is what lets isCurrent compare the result with the caller's own plan later.
    EXPECT_EQ(result.plan, plan); // as received, not as validated
    EXPECT_EQ(result.terms[0].term, "war");
    ASSERT_EQ(result.sources.size(), 2u);
    // A source without a match is listed with 0 and not left out, so the counts of every term line
    // up with the list of sources.
    EXPECT_EQ(result.terms[0].counts, (std::vector<ResearchSourceCount>{{first.id, 2}, {second.id, 0}}));
    EXPECT_EQ(result.terms[1].counts, (std::vector<ResearchSourceCount>{{first.id, 1}, {second.id, 1}}));
    // Five words in the first source and two in the second.
    EXPECT_EQ(result.totalWords(), 7);
    EXPECT_EQ(result.terms[0].createdAt, result.createdAt);
    EXPECT_EQ(ResearchStatisticsResult::fromJson(result.toJson()), result);
    expectSameCounts(result, Statistics::run(plan, {first, second}));

    // A result is current only for the same plan, the same sources with the same names in the same
    // order, and the same algorithm version. The lines below change one of these at a time, and
    // restoring the name makes the result current again.
    EXPECT_TRUE(Statistics::isCurrent(result, plan, {first, second}));
    first.displayName = "Renamed";
    EXPECT_FALSE(Statistics::isCurrent(result, plan, {first, second}));
    first.displayName = duplicate.displayName;
    EXPECT_TRUE(Statistics::isCurrent(result, plan, {first, second}));
    EXPECT_FALSE(Statistics::isCurrent(result, plan, {second, first}));
    EXPECT_FALSE(Statistics::isCurrent(result, countPlan({"war"}), {first, second}));
    ResearchStatisticsResult newer = result;
    newer.algorithmVersion = 2;
    EXPECT_FALSE(Statistics::isCurrent(newer, plan, {first, second}));
    // Asking whether a selection is current while its selected source is absent throws
    // missingSource instead of answering false, so callers must be ready for a failure here.
    const Plan selected = with(plan, [&](Plan& p) { p.sourceIDs = {{second.id}}; });
    const ResearchStatisticsResult selection = Statistics::run(selected, {first, second});
    EXPECT_EQ(failureOf([&] { Statistics::isCurrent(selection, selected, {first}); }),
              Failure(Failure::Case::missingSource, second.id));
    // Without includeTotalWords the total is absent, which keeps "not asked for" apart from a
    // total of zero.
    EXPECT_EQ(Statistics::run(countPlan({"war"}), {first}).totalWords(), std::nullopt);
}

TEST(ResearchStatisticsRun, AnArchiveIsCheckedByCountingItsStatisticsAgain)
{
    const ResearchSource source = test::researchSource("war and war");
    ResearchArchive archive;
    archive.dossier = test::researchDossier({source});
    archive.sources = {source};
    // Taken from the engine's own split of the source, so the dossier's figure agrees with the
    // text whatever the chunk size is.
    archive.dossier.totalChunks = qint64(ResearchEngine::chunks(source).size());
    archive.dossier.statistics = {{Statistics::run(countPlan({"war"}), {source})}};
    // Without a run of its own the load counts with the exact statistics.
    EXPECT_EQ(ResearchArchive::loadBytes(archive.encoded(), {}).dossier.statistics->size(), 1u);
    // The text holds "war" twice, so 3 is still a plausible number and the archive stays well
    // formed. Only counting again can show the difference.
    archive.dossier.statistics->at(0).terms[0].counts[0].count = 3;
    try {
        ResearchArchive::loadBytes(archive.encoded(), {});
        ADD_FAILURE() << "a changed count was imported";
    } catch (const ResearchFailure& failure) {
        EXPECT_EQ(failure.message(), ResearchArchive::countMessage);
    }
    // A plan the statistics cannot count is passed on as their failure.
    archive.dossier.statistics->at(0).plan.operation = ResearchRequestPlan::Operation::collect;
    EXPECT_THROW(ResearchArchive::loadBytes(archive.encoded(), {}), Failure);
}

} // namespace
} // namespace qm
