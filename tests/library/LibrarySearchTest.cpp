// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SemanticSearch.h"

#include "library/StableIdentifier.h"

#include <QSet>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the search with no embedding provider, where words alone decide the ranking, on items
// built in memory with no store or index file. The item helper sets only title and text and leaves
// the id as HistoryItem makes it; the tests tell the matches apart by those ids. Most tests go
// through rankedMatches, and two of them hold its answer against search and retrieveChunks, which
// must agree with it.
HistoryItem item(const QString& title, const QString& text)
{
    HistoryItem made;
    made.sourceName = title;
    made.text = text;
    return made;
}

class LibrarySearchTest : public ::testing::Test {
protected:
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    SemanticSearch search{SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator};
};

TEST_F(LibrarySearchTest, RunsOnlyForTwoCharactersAndSomeItems)
{
    // "ox" is in the text so that a query of exactly two characters has something to find.
    const std::vector<HistoryItem> items = {item("Call", "we talked about the ox and the yak")};
    EXPECT_FALSE(search.rankedMatches("x", items).has_value());
    // Five characters, but one once the white space around it is trimmed, so the length that
    // counts is the trimmed one.
    EXPECT_FALSE(search.rankedMatches("  x \n", items).has_value());
    // The vector's type is spelled out because rankedMatches also takes a list of
    // LibrarySearchInput.
    EXPECT_FALSE(search.rankedMatches("yak", std::vector<HistoryItem>{}).has_value());
    ASSERT_TRUE(search.rankedMatches("ox", items).has_value());
    std::stop_source stop;
    // Stopped before the call: the answer is no value at all, not an empty list, although "yak" is
    // in the text.
    stop.request_stop();
    EXPECT_FALSE(search.rankedMatches("yak", items, stop.get_token()).has_value());
    EXPECT_FALSE(search.search("yak", items, stop.get_token()).has_value());
}

TEST_F(LibrarySearchTest, TwentyMatchingItemsGiveAtMostEightDistinctItemsBestFirst)
{
    std::vector<HistoryItem> items;
    // The word is repeated one to five times, four items for each count, so twelve of the twenty
    // have to be left out.
    for (int i = 0; i < 20; ++i)
        items.push_back(item("Memo " + QString::number(i), QString("harbour ").repeated(1 + i % 5) + "and more"));
    const auto matches = search.rankedMatches("harbour", items);
    ASSERT_TRUE(matches.has_value());
    ASSERT_EQ(matches->size(), 8u);
    QSet<QUuid> distinct;
    for (std::size_t i = 0; i < matches->size(); ++i) {
        distinct.insert((*matches)[i].itemID);
        if (i > 0) {
            // Equal scores are allowed, as several items hold the word equally often.
            EXPECT_GE((*matches)[i - 1].score, (*matches)[i].score);
        }
    }
    EXPECT_EQ(distinct.size(), 8);
    const auto ids = search.search("harbour", items);
    ASSERT_TRUE(ids.has_value());
    std::vector<QUuid> expected;
    for (const RankedMatch& match : *matches)
        expected.push_back(match.itemID);
    EXPECT_EQ(*ids, expected);
}

TEST_F(LibrarySearchTest, SnippetsAreOneLineAndCutAt420Characters)
{
    // The text has 11 + 60 * 13 = 791 characters, well past the cut.
    const HistoryItem longItem = item("Long", "lighthouse\n" + QString("keeper notes ").repeated(60));
    const HistoryItem shortItem = item("Short", "the lighthouse\n\n  stood   tall");
    const auto matches = search.rankedMatches("lighthouse", {longItem, shortItem});
    ASSERT_TRUE(matches.has_value());
    ASSERT_EQ(matches->size(), 2u);
    for (const RankedMatch& match : *matches) {
        if (match.itemID == shortItem.id) {
            EXPECT_EQ(match.snippet, "the lighthouse stood tall");
        } else {
            // 420 characters of text and the ellipsis that marks the cut.
            EXPECT_EQ(match.snippet.size(), 421);
            EXPECT_TRUE(match.snippet.endsWith(QChar(0x2026)));
            EXPECT_FALSE(match.snippet.contains('\n'));
        }
        EXPECT_EQ(match.chunkIndex, 0);
    }
}

TEST_F(LibrarySearchTest, TheSameInputGivesTheSameChunkAndCitationIds)
{
    const std::vector<HistoryItem> items = {item("Trip", "the glacier walk"), item("Other", "glacier lake")};
    std::vector<AssistantRAGDocument> documents;
    for (const HistoryItem& entry : items) {
        const QString idText = entry.id.toString(QUuid::WithoutBraces).toUpper();
        AssistantRAGSource source{makeStableIdentifier("src", {idText, ""}), entry.sourceName,
                                  AssistantRAGSource::Kind::libraryItem, std::nullopt, entry.id, std::nullopt,
                                  idText, std::nullopt, std::nullopt};
        documents.push_back({source, entry.text});
    }
    auto other = LocalComputeCoordinator::create();
    // A second engine with its own coordinator shares no state with the first, so equal results
    // can come only from equal input.
    SemanticSearch second{SemanticSearch::Options{std::nullopt, nullptr, {}}, *other};
    const auto first = search.retrieveChunks("glacier", documents, 8, 1, 18000);
    const auto again = second.retrieveChunks("glacier", documents, 8, 1, 18000);
    ASSERT_EQ(first.matches.size(), 2u);
    EXPECT_EQ(first, again);
    for (const auto& match : first.matches) {
        EXPECT_TRUE(match.chunk.id.startsWith("chk_"));
        // A citation's id follows from its source and chunk ids alone, so it can be worked out
        // again here.
        EXPECT_EQ(match.citation.id, makeStableIdentifier("cite", {match.chunk.source.id, match.chunk.id}));
    }
    const auto ranked = search.rankedMatches("glacier", items);
    ASSERT_TRUE(ranked.has_value());
    ASSERT_EQ(ranked->size(), 2u);
    // The library search must put the same item first, with the same score, as the retrieval over
    // documents made by hand from these items.
    EXPECT_EQ((*ranked)[0].score, first.matches[0].score);
    EXPECT_EQ((*ranked)[0].itemID, first.matches[0].chunk.source.resourceID);
}

TEST_F(LibrarySearchTest, ARepeatedItemIdKeepsTheFirstItem)
{
    HistoryItem first = item("One", "a falcon overhead");
    // Holds the word three times against once in the first item, so a choice by word count would
    // show this text in the snippet.
    HistoryItem repeat = item("Two", "falcon falcon falcon");
    repeat.id = first.id;
    const auto matches = search.rankedMatches("falcon", {first, repeat});
    ASSERT_TRUE(matches.has_value());
    ASSERT_EQ(matches->size(), 1u);
    EXPECT_EQ((*matches)[0].snippet, "a falcon overhead");
}

} // namespace
} // namespace qm
