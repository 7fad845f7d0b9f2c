// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetChunks.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Chunk = ParakeetChunks::Chunk;

// Checks how a long recording is cut into overlapping chunks and how the words heard in those
// chunks are joined again. The first test calls plan with small sample counts and compares whole
// lists of start and length. The second feeds merge two hand-written word lists with their chunks
// and compares only the words that come out. Neither needs a model or audio.
TEST(ParakeetChunksTest, PlansOverlappingChunksCoveringTheRecording)
{
    // With length 10 and overlap 4, starts lie 6 apart. 26 samples end with {18, 8}, since 18 + 8
    // reaches the end and a chunk at 24 would add nothing; 30 samples do need {24, 6}.
    const std::vector<std::pair<qsizetype, std::vector<Chunk>>> cases{
        {0, {}},
        {7, {{0, 7}}},
        {10, {{0, 10}}},
        {11, {{0, 10}, {6, 5}}},
        {30, {{0, 10}, {6, 10}, {12, 10}, {18, 10}, {24, 6}}},
        {26, {{0, 10}, {6, 10}, {12, 10}, {18, 8}}},
    };
    for (const auto& [samples, chunks] : cases) {
        SCOPED_TRACE(samples);
        EXPECT_EQ(ParakeetChunks::plan(samples, 10, 4), chunks);
    }
}

// Drops the times, so a merge is judged by its words and their order alone.
QStringList texts(const std::vector<WordStamp>& words)
{
    QStringList list;
    for (const WordStamp& word : words)
        list.append(word.word);
    return list;
}

TEST(ParakeetChunksTest, JoinsWordsAtTheMiddleOfEachOverlap)
{
    // Chunks of 10 s overlapping by 4 s: [0, 10) and [6, 16); the cut is at 8 s.
    const std::vector<Chunk> chunks{{0, 10}, {6, 10}};
    struct Case {
        const char* name;
        std::vector<WordStamp> earlier;
        std::vector<WordStamp> later;
        QStringList expected;
    };
    // The time rule alone is not enough: "long" starts at 7.9 in one list and 8.02 in the other,
    // so both pass the cut at 8, yet one must remain. Equal text is not enough either, because
    // "go" at 7.0 and 8.5 are two words.
    const std::vector<Case> cases{
        {"words seen by both chunks count once",
         {{u"a"_qs, 5, 5.5}, {u"b"_qs, 7, 7.5}, {u"c"_qs, 9, 9.5}},
         {{u"b"_qs, 7, 7.5}, {u"c"_qs, 9, 9.5}, {u"d"_qs, 12, 12.5}},
         {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}},
        {"a word starting on the cut belongs to the later chunk",
         {{u"a"_qs, 5, 5.5}, {u"b"_qs, 8, 8.5}},
         {{u"b"_qs, 8, 8.5}},
         {u"a"_qs, u"b"_qs}},
        {"a word the earlier chunk cut short is taken whole from the later one",
         {{u"a"_qs, 5, 5.5}, {u"butt"_qs, 9.8, 10}},
         {{u"button"_qs, 9.8, 10.4}},
         {u"a"_qs, u"button"_qs}},
        {"a word across the cut whose start moved past it in the later chunk",
         {{u"a"_qs, 5, 5.5}, {u"long"_qs, 7.9, 8.4}},
         {{u"long"_qs, 8.02, 8.4}, {u"e"_qs, 11, 11.5}},
         {u"a"_qs, u"long"_qs, u"e"_qs}},
        {"the same word said again after the cut is kept",
         {{u"go"_qs, 7.0, 7.4}},
         {{u"go"_qs, 7.0, 7.4}, {u"go"_qs, 8.5, 8.9}},
         {u"go"_qs, u"go"_qs}},
        {"a word only the earlier chunk heard before the cut is not lost",
         {{u"quiet"_qs, 7.5, 7.9}},
         {},
         {u"quiet"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rate of 1 sample per second lets the chunk positions be read as seconds.
        EXPECT_EQ(texts(ParakeetChunks::merge({c.earlier, c.later}, chunks, 1)), c.expected);
    }
}

} // namespace
} // namespace qm
