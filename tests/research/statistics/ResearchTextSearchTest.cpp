// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "research/ResearchEngineFailure.h"
#include "research/ResearchFixtures.h"
#include "research/statistics/ResearchTextSearch.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

namespace Search = ResearchTextSearch;

// The defaults give the first page with room for 50 hits and wide context, ignoring case, so a
// test names just the values it is about.
Search::Page find(const QString& term, const std::vector<ResearchSource>& sources, qint64 offset = 0,
                  qint64 pageSize = 50, qint64 context = 180, bool caseSensitive = false)
{
    return Search::search(term, sources, caseSensitive, offset, pageSize, context);
}

// Writes a hit as its quote and UTF-16 start, for example "aa@3". Text and position are then
// compared in one step, and a failed check prints readably.
QStringList quotes(const Search::Page& page)
{
    QStringList out;
    for (const Search::Match& match : page.matches)
        out << match.quote + "@" + QString::number(match.startUTF16Offset);
    return out;
}

TEST(ResearchTextSearch, HitsAreWholeWordsOfTheLiteralTerm)
{
    struct Case {
        const char* term;
        const char* text;
        QStringList hits;
        bool caseSensitive = false;
    };
    // The quote keeps the case of the text, not of the term. Space around the term is trimmed
    // before searching, and hits may overlap, so "a a" is found at 0 and at 2. In the "war" case
    // the hit at 33 follows a bracket, while the "war" in "in-war" and "war's" is joined to more
    // of a word.
    const Case cases[] = {
        {"aa", "AA aa aA", {"AA@0", "aa@3", "aA@6"}},
        {"aa", "AA aa aA", {"aa@3"}, true},
        {"  a a\n", "a a a", {"a a@0", "a a@2"}},
        {"war", "war warning prewar in-war war's (war)", {"war@0", "war@33"}},
        {"c++", "c++ cxx ccc", {"c++@0"}},
        {"(x)", "(x) x", {"(x)@0"}},
        {"ab", "\U0001F600ab \U0001F600ab", {"ab@2", "ab@7"}}, // offsets count both halves of a pair
    };
    for (const Case& c : cases) {
        const Search::Page page = find(QString::fromUtf8(c.term), {test::researchSource(QString::fromUtf8(c.text))}, 0,
                                       50, 0, c.caseSensitive);
        EXPECT_EQ(quotes(page), c.hits) << c.term << " in " << c.text;
        // The total equals the number of listed hits because every case fits on one page of 50.
        EXPECT_EQ(page.totalCount, c.hits.size());
    }
    EXPECT_EQ(find("  a a\n", {test::researchSource("a")}).term, "a a");
}

TEST(ResearchTextSearch, PagesShareTheTotalsOfEverySource)
{
    QString text;
    for (int i = 0; i < 80; ++i)
        text += "hit ";
    const ResearchSource first = test::researchSource(text);
    // Each "hit " is four units, so this keeps 40 of the 80 hits.
    const ResearchSource second = test::researchSource(text.left(40 * 4), "22222222-2222-4333-8444-555555555555");
    // The first source is given twice but is searched once, which makes the total 120 and not 200.
    const std::vector<ResearchSource> sources{first, second, first};
    std::vector<std::size_t> sizes;
    for (qint64 offset : {0, 50, 100, 200}) {
        const Search::Page page = find("hit", sources, offset);
        sizes.push_back(page.matches.size());
        // Totals and counts by source cover the whole search whichever page is asked for. The
        // offset 200 lies past the last hit and returns an empty page with the same totals, not an
        // error.
        EXPECT_EQ(page.totalCount, 120);
        EXPECT_EQ(page.offset, offset);
        EXPECT_EQ(page.counts, (std::vector<ResearchSourceCount>{{first.id, 80}, {second.id, 40}}));
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{50, 50, 20, 0}));
    const Search::Page middle = find("hit", sources, 50);
    // Hit number 50 starts at 50 × 4 = 200. The page ends with hit 99, which is number 19 of the
    // second source and starts at 76. The id joins source, start and exclusive end.
    EXPECT_EQ(middle.matches.front().startUTF16Offset, 200);
    EXPECT_EQ(middle.matches.back().sourceID, second.id);
    EXPECT_EQ(middle.matches.back().id, "22222222-2222-4333-8444-555555555555:76:79");
}

TEST(ResearchTextSearch, AHitCarriesWholeCharactersOfContextAndItsSectionLabels)
{
    ResearchSource source =
        test::researchSource(QString::fromUtf8("e\u0301\U0001F600abcdefgh target and after it"));
    // "target" fills units 13 to 18 and so crosses the border at 16, which gives it both chapter
    // labels. "it" starts at 30, where "Later" begins inside "Chapter 3". A page number is added
    // to a label only if its section has one.
    source.sections = {{"Chapter 2", 0, 16, 14, {}}, {"Chapter 3", 16, 40, std::nullopt, {}}, {"Later", 30, 40, 2, {}}};
    const Search::Match match = find("target", {source}, 0, 50, 10).matches.at(0);
    EXPECT_EQ(match.startUTF16Offset, 13);
    // Context is measured in characters as a reader sees them. The emoji, eight letters and a
    // space make 10, although the emoji takes two units; cutting by units would split a pair or
    // strip an accent from its letter.
    EXPECT_EQ(match.contextBefore, QString::fromUtf8("\U0001F600abcdefgh ")); // 10 characters, 11 code units
    EXPECT_EQ(find("target", {source}, 0, 50, 11).matches.at(0).contextBefore,
              QString::fromUtf8("e\u0301\U0001F600abcdefgh ")); // the accent stays with its letter
    EXPECT_EQ(match.contextAfter, " and after");
    EXPECT_EQ(match.sectionLabel, QString::fromUtf8("Chapter 2 · 14 / Chapter 3"));
    EXPECT_EQ(match.sourceName, "notes.txt");
    EXPECT_EQ(find("target", {source}, 0, 50, 2).matches.at(0).contextBefore, "h ");
    // A negative context length acts like zero and is not refused, unlike a negative offset.
    const Search::Match bare = find("target", {source}, 0, 50, -5).matches.at(0);
    EXPECT_TRUE(bare.contextBefore.isEmpty() && bare.contextAfter.isEmpty());
    EXPECT_EQ(find("it", {source}).matches.at(0).sectionLabel, QString::fromUtf8("Chapter 3 / Later · 2"));
    source.sections.clear();
    EXPECT_EQ(find("target", {source}).matches.at(0).sectionLabel, std::nullopt);
}

TEST(ResearchTextSearch, BadPagesAndTermsAreRefusedBeforeSearching)
{
    const std::vector<ResearchSource> sources{test::researchSource("a")};
    for (const auto& [offset, pageSize] : {std::pair{-1, 50}, std::pair{0, 0}}) {
        try {
            // The term is unusable too, so getting the page error shows that the page is checked
            // before the term.
            find("?!", sources, offset, pageSize);
            ADD_FAILURE() << "page accepted";
        } catch (const Search::SearchError& error) {
            EXPECT_EQ(error.message(), "The search offset must be nonnegative and its page size must be positive.");
        }
    }
    try {
        // A term needs at least one word character: "c++" and "(x)" are searched, but punctuation
        // alone is not. The failure is the engine's own type, not SearchError.
        find(" ?! ", sources);
        ADD_FAILURE() << "term accepted";
    } catch (const ResearchEngine::Failure& failure) {
        EXPECT_EQ(failure.failureCase(), ResearchEngine::Failure::Case::emptyTerm);
    }
    std::stop_source stop;
    stop.request_stop();
    // Calls the search directly, since the helper takes no stop token.
    EXPECT_THROW(Search::search("a", sources, false, 0, 50, 10, stop.get_token()), CancellationError);
}

} // namespace
} // namespace qm
