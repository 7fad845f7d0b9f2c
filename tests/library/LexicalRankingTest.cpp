// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/FusedRank.h"
#include "library/LexicalScoring.h"
#include "library/SearchText.h"

#include "base/CancellationError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

TEST(SearchText, TokenizeFoldsCaseAndMarksAndSplitsAtNonLetters)
{
    // A single letter gives no token but a single digit does: "X-ray" leaves only "ray", while "7"
    // stays. The apostrophe and the underscore split too, so "don't_stop" gives "don" and "stop",
    // and the lone "t" is dropped.
    const struct {
        QString text;
        QStringList tokens;
    } cases[] = {
        {QStringLiteral("X-ray, Ça va? 3 apples"), {"ray", "ca", "va", "3", "apples"}},
        {QStringLiteral("Привет, МИР ёлка"), {"привет", "мир", "елка"}},
        {QStringLiteral("año ÁRBOL x y 7 ٣"), {"ano", "arbol", "7", "٣"}},
        {QStringLiteral("... --- !!!"), {}},
        {QStringLiteral("e\u0301te\u0301 cafe\u0301"), {"ete", "cafe"}},
        {QStringLiteral("don't_stop A1 b 42nd\tZ9 @[`{"), {"don", "stop", "a1", "42nd", "z9"}},
        // A letter with its spacing mark is one character; two letters are two.
        {QStringLiteral("कि किताब я яд ab"), {"किताब", "яд", "ab"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokenize(c.text), c.tokens) << c.text.toStdString();
}

// A text of ASCII alone is split on a path of its own; the same text with a
// non-ASCII letter that makes no token of its own (" é", one letter) takes
// the general one. Both must give the same tokens, whatever the units:
// controls, punctuation, digits and letters, single or in runs, at either end.
TEST(SearchText, AsciiTextGivesTheTokensTheGeneralPathGives)
{
    // The leading space ends the text's last word. Without it the letter would join that word,
    // "Z9" would become "z9e", and the two results would differ for a reason that has nothing to
    // do with the paths.
    const QString general = QStringLiteral(" e\u0301");
    ASSERT_TRUE(tokenize(general).isEmpty());
    // The last literal is broken after \x7f because a hex escape takes every hex digit that
    // follows: joined, it would be the one unit U+7FEF, and the text would no longer be ASCII.
    QStringList texts{QString(), QStringLiteral("a"), QStringLiteral("7"), QStringLiteral("Z9"),
        QStringLiteral("don't_stop A1 b 42nd\tZ9 @[`{"), QStringLiteral("x1y2 -3 ..4.. AB\nCD\x7f" "ef")};
    // Random texts over every ASCII unit, with letters and digits weighted up
    // so that runs of every length occur.
    quint32 state = 12345;
    // The fixed seed gives the same texts in every run. The shift matters: the state's lowest bit
    // merely alternates, and with two calls for each character below, next() % 2 would come out
    // the same for a whole text.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const QString common = QStringLiteral("aAzZ09 mM5.");
    for (int i = 0; i < 500; ++i) {
        QString text;
        const int length = int(next() % 40);
        for (int j = 0; j < length; ++j)
            text += next() % 2 ? common[qsizetype(next() % common.size())] : QChar(char16_t(next() % 128));
        texts.append(text);
    }
    for (const QString& text : texts)
        EXPECT_EQ(tokenize(text), tokenize(text + general)) << text.toStdString();
}

TEST(SearchText, QueryTermsCutLongWordsAndDropShortWordsAndStopwords)
{
    // Words are cut to six characters, "information" to "inform". The numbers stay although they
    // are as short as the dropped "is" and "or".
    EXPECT_EQ(queryTerms(QStringLiteral("The information is 42 or 7")),
              (QSet<QString>{"inform", "42", "7"}));
    EXPECT_EQ(queryTerms(QStringLiteral("Когда это было, для Марии")), (QSet<QString>{"было", "марии"}));
    EXPECT_EQ(queryTerms(QStringLiteral("cuando donde para Madrid")), (QSet<QString>{"madrid"}));
    EXPECT_TRUE(queryTerms(QStringLiteral("the and of to")).isEmpty());
}

TEST(SearchText, StopwordListHasFortyThreeEntriesOfAtMostSixCharacters)
{
    // A query term has at most six characters once cut, so a longer stopword could not equal a cut
    // one.
    EXPECT_EQ(searchStopwords().size(), 43);
    for (const QString& word : searchStopwords())
        EXPECT_LE(word.size(), 6) << word.toStdString();
}

TEST(SearchText, SnippetCollapsesWhitespaceAndCutsAtTheLimit)
{
    const QString text = QStringLiteral("a  b\n\nc");
    // The limit applies after whitespace is collapsed and does not count the ellipsis: "a b c" cut
    // at 3 is "a b" and the mark. A cut that ends on a space drops it, as "ab cd" at 3 shows.
    EXPECT_EQ(makeSnippet(text, 3), QStringLiteral("a b\u2026"));
    EXPECT_EQ(makeSnippet(text, 5), QStringLiteral("a b c"));
    EXPECT_EQ(makeSnippet(QStringLiteral("ab cd"), 3), QStringLiteral("ab\u2026"));
    // Characters, not UTF-16 units: a decomposed é and an emoji count as one each.
    EXPECT_EQ(makeSnippet(QStringLiteral("e\u0301\U0001F600xyz"), 2), QStringLiteral("e\u0301\U0001F600\u2026"));
}

class Bm25 : public ::testing::Test {
protected:
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    QHash<QString, double> score(const QString& query, const std::vector<LexicalDocument>& documents)
    {
        return bm25Scores(query, documents, *coordinator, {});
    }
};

TEST_F(Bm25, ATitleAloneScoresWithTheTitleWeightAndAnEmptyLength)
{
    const std::vector<LexicalDocument> documents = {
        {"t", "", "Apples"}, {"b", "banana cherry", "fruit"}, {"c", "cherry", ""}};
    const auto scores = score(QStringLiteral("apples"), documents);
    ASSERT_EQ(scores.size(), 1);
    const double n = 3;
    // The title match counts as 1.6 occurrences. The text's length is 0, so the denominator is 1.6
    // + 1.2 * 0.25 = 1.9. The document frequency leaves titles out and is 0 here, so the idf is
    // ln((3 + 0.5) / 0.5 + 1) = ln 8, which is ln(2n + 2).
    EXPECT_DOUBLE_EQ(scores.value("t"), 1.6 * 2.2 * std::log(2 * n + 2) / 1.9);
}

TEST_F(Bm25, MatchesTheFormulaAndCountsARepeatedQueryWordOnce)
{
    const std::vector<LexicalDocument> documents = {
        {"a", "cats and dogs and cats", ""}, {"b", "dogs only here", ""}, {"c", "nothing relevant", ""}};
    const auto once = score(QStringLiteral("cats"), documents);
    const auto twice = score(QStringLiteral("cats CATS cats"), documents);
    EXPECT_EQ(once, twice);
    ASSERT_EQ(once.size(), 1);
    const double averageLength = (5.0 + 3.0 + 2.0) / 3.0;
    const double idf = std::log((3 - 1 + 0.5) / (1 + 0.5) + 1);
    // Two occurrences in 5 words against an average of 10/3: the length factor is 0.25 + 1.125 =
    // 1.375, the denominator 2 + 1.65 = 3.65, and the score about 1.18. Stopwords such as "and"
    // count towards the length.
    EXPECT_DOUBLE_EQ(once.value("a"), 2 * 2.2 * idf / (2 + 1.2 * (0.25 + 0.75 * 5 / averageLength)));
}

TEST_F(Bm25, NoTermsOrNoDocumentsGiveNoScores)
{
    EXPECT_TRUE(score(QStringLiteral("a b . ,"), {{"a", "a b c", ""}}).isEmpty());
    EXPECT_TRUE(score(QStringLiteral("apples"), {}).isEmpty());
}

TEST_F(Bm25, ALaterDocumentWithTheSameIdReplacesTheScore)
{
    const auto scores = score(QStringLiteral("pear"), {{"x", "pear", ""}, {"x", "pear pear pear", ""}, {"y", "fig", ""}});
    // Only the first document's id differs from the call above. The texts, and so the average
    // length and the word's frequency, are the same, which leaves the repeated id as the sole
    // difference.
    const auto single = score(QStringLiteral("pear"), {{"q", "pear", ""}, {"x", "pear pear pear", ""}, {"y", "fig", ""}});
    EXPECT_DOUBLE_EQ(scores.value("x"), single.value("x"));
}

TEST_F(Bm25, ACancelledScoringThrowsAndLeavesThePermitFree)
{
    std::stop_source source;
    source.request_stop();
    EXPECT_THROW(bm25Scores(QStringLiteral("pear"), {{"x", "pear", ""}}, *coordinator, source.get_token()),
                 CancellationError);
    EXPECT_FALSE(coordinator->queueStatus().active.has_value());
}

TEST(RankFusion, FusesReciprocalRanksAndBreaksTiesById)
{
    const auto fused = fuseRankings({"a", "b"}, {"b", "c"});
    // Each list adds 1 / (60 + place), with places counted from 1: "b" is second in one and first
    // in the other, so it gets 1/62 + 1/61, about 0.0325. The last two fields are those places,
    // empty where a list lacks the id.
    const std::vector<FusedRank> expected = {
        {"b", 1.0 / 61 + 1.0 / 62, 2, 1}, {"a", 1.0 / 61, 1, std::nullopt}, {"c", 1.0 / 62, std::nullopt, 2}};
    EXPECT_EQ(fused, expected);

    const auto tie = fuseRankings({"y"}, {"x"});
    ASSERT_EQ(tie.size(), 2u);
    EXPECT_EQ(tie[0].id, "x");
    EXPECT_EQ(tie[1].id, "y");
    EXPECT_EQ(tie[0].score, tie[1].score);

    const auto denseOnly = fuseRankings({}, {"p", "q"});
    ASSERT_EQ(denseOnly.size(), 2u);
    EXPECT_EQ(denseOnly[0], (FusedRank{"p", 1.0 / 61, std::nullopt, 1}));
}

TEST(RankFusion, AnIdRepeatedInOneListKeepsItsFirstPlace)
{
    const auto fused = fuseRankings({"a", "b", "a"}, {});
    ASSERT_EQ(fused.size(), 2u);
    // The second "a", at place 3, neither adds 1/63 nor changes the place kept.
    EXPECT_EQ(fused[0], (FusedRank{"a", 1.0 / 61, 1, std::nullopt}));
}

} // namespace
} // namespace qm
