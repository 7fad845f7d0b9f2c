// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetTokenText.h"

#include "speech/parakeet/ParakeetError.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Pins down how vocabulary text is parsed and how timed tokens become words, by comparison with
// tables of expected results. Parsing is checked for accepted input and then for the error code of
// each refused table. The word cases use a hand-made vocabulary, so they do not depend on the
// parser.
TEST(ParakeetTokenTextTest, ReadsPiecesAndIdsLineByLine)
{
    // The input mixes a CRLF ending, an empty line and a last line without a newline. The bytes e2
    // 96 81 are the UTF-8 form of the word mark; the last escape ends before "t", which is no hex
    // digit.
    const ParakeetVocabulary vocabulary =
        ParakeetTokenText::parseVocabulary("<unk> 0\r\n\xe2\x96\x81the 1\n\ns 2\n<blk> 3");
    EXPECT_EQ(vocabulary, (ParakeetVocabulary{{0, u"<unk>"_qs}, {1, u"▁the"_qs}, {2, u"s"_qs}, {3, u"<blk>"_qs}}));
}

TEST(ParakeetTokenTextTest, RefusesMalformedTables)
{
    const std::vector<std::pair<QByteArray, int>> cases{
        {"▁the\n", 1},       // no id
        {"▁the x1\n", 1},    // not a number
        {"▁the -1\n", 1},    // negative
        {"▁the 1x\n", 1},    // trailing text
        {" 1\n", 1},         // no piece
        {"a 1\nb 1\n", 2},   // one id twice
        {"\n\n", 3},         // nothing
    };
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text.toStdString());
        try {
            ParakeetTokenText::parseVocabulary(text);
            ADD_FAILURE() << "accepted";
        } catch (const ParakeetError& error) {
            EXPECT_EQ(error.code(), code);
        }
    }
}

TEST(ParakeetTokenTextTest, PiecesMakeWordsTimedByTheirFrames)
{
    const ParakeetVocabulary vocabulary{{0, u"▁hel"_qs}, {1, u"lo"_qs}, {2, u"▁world"_qs},
                                        {3, u"<unk>"_qs}, {4, u"▁"_qs},   {5, u"!"_qs}};
    struct Case {
        const char* name;
        std::vector<TdtToken> tokens;
        std::vector<WordStamp> words;
    };
    // Times are 1.0 + frame * 0.08. In the first case "hello" starts at 1.0 + 2 * 0.08 = 1.16, and
    // its last piece, at frame 3 for 2 frames, ends it at 1.0 + 5 * 0.08 = 1.40. The duration 0 of
    // "world" still gives it one frame, 1.80 to 1.88.
    const std::vector<Case> cases{
        {"a continued word ends with its last piece's duration",
         {{0, 2, 1}, {1, 3, 2}, {2, 10, 0}},
         {{u"hello"_qs, 1.16, 1.40}, {u"world"_qs, 1.80, 1.88}}},
        {"a continuation piece first starts a word", {{1, 0, 1}, {2, 1, 1}}, {{u"lo"_qs, 1.0, 1.08}, {u"world"_qs, 1.08, 1.16}}},
        {"control tokens and unknown ids add nothing", {{3, 0, 1}, {0, 1, 1}, {9, 2, 1}, {1, 3, 1}},
         {{u"hello"_qs, 1.08, 1.32}}},
        {"a lone word mark opens the word its next piece spells",
         {{4, 5, 1}, {5, 6, 1}},
         {{u"!"_qs, 1.40, 1.56}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<WordStamp> words = ParakeetTokenText::words(c.tokens, vocabulary, 0.08, 1.0);
        // Must stop the test on a mismatch, since the loop below indexes both lists.
        ASSERT_EQ(words.size(), c.words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].word, c.words[i].word);
            EXPECT_NEAR(words[i].start, c.words[i].start, 1e-9);
            EXPECT_NEAR(words[i].end, c.words[i].end, 1e-9);
        }
    }
}

} // namespace
} // namespace qm
