// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SynthesisTextChunker.h"

#include "speech/voice/ChunkLengths.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// `count` words of `letters` letters each, separated by single spaces.
QString words(int count, int letters, QChar letter = u'w')
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QString(letters, letter));
    return list.join(u' ');
}

TEST(SynthesisTextChunkerTest, SplitsSentencesButNotAfterAbbreviations)
{
    // "Ave." ends in a full stop and a space yet opens no new sentence. Each piece keeps its
    // trailing whitespace, so joining the pieces gives back the text exactly.
    EXPECT_EQ(splitSentences(QStringLiteral("Main Ave. is closed. It opens soon.")),
              (QStringList{QStringLiteral("Main Ave. is closed. "), QStringLiteral("It opens soon.")}));
    EXPECT_EQ(splitSentences(QStringLiteral("Ask Dr. Who!  Then e.g. me?\nYes")),
              (QStringList{QStringLiteral("Ask Dr. Who!  "), QStringLiteral("Then e.g. me?\n"), QStringLiteral("Yes")}));
    EXPECT_EQ(splitSentences(QStringLiteral("No break here")), QStringList{QStringLiteral("No break here")});
}

TEST(SynthesisTextChunkerTest, EmptyTextsAndShortParagraphs)
{
    // An empty or blank text yields one empty chunk, not an empty list, so callers get at least
    // one chunk here.
    EXPECT_EQ(chunkSynthesisText(QString()), QStringList{QString()});
    EXPECT_EQ(chunkSynthesisText(QStringLiteral(" \n\t\n ")), QStringList{QString()});
    // Paragraphs are never merged, even when together they would fit.
    EXPECT_EQ(chunkSynthesisText(QStringLiteral("  One.\n \nTwo.\n\n\n")),
              (QStringList{QStringLiteral("One."), QStringLiteral("Two.")}));
}

TEST(SynthesisTextChunkerTest, PacksLongSentencesWordByWordAndKeepsLongWordsWhole)
{
    // 80 words of four letters: 399 characters, no commas.
    const QStringList packed = chunkSynthesisText(words(80, 4), 300);
    // Words of four letters with single spaces take 5n - 1 characters: 60 words make 299 and a
    // 61st would make 304, past 300. The 20 left over make 99.
    EXPECT_EQ(test::chunkLengths(packed), (std::vector<qsizetype>{299, 99}));

    // A word over the limit becomes a chunk of its own, uncut. The short words on either side stay
    // separate, because neither fits beside it.
    const QString link = QString(350, u'x');
    const QStringList withLink = chunkSynthesisText(QStringLiteral("see ") + link + QStringLiteral(" now"), 300);
    EXPECT_EQ(withLink, (QStringList{QStringLiteral("see"), link, QStringLiteral("now")}));
}

TEST(SynthesisTextChunkerTest, ChunksKeepTheOrderOfTheText)
{
    // At 399 characters this part must be split into 299 and 99. The last piece would have room
    // for "outro", but the parts around the commas are not merged here.
    const QString longPart = words(80, 4, u'l');
    const QStringList chunks =
        chunkSynthesisText(QStringLiteral("intro, ") + longPart + QStringLiteral(", outro"), 300);
    ASSERT_EQ(chunks.size(), 4);
    EXPECT_EQ(chunks.front(), QStringLiteral("intro"));
    // The space at the split belongs to neither chunk, so it is put back before comparing.
    EXPECT_EQ(chunks[1] + u' ' + chunks[2], longPart);
    EXPECT_EQ(chunks.back(), QStringLiteral("outro"));
}

TEST(SynthesisTextChunkerTest, TheShortLimitSplitsSentencesButNotUnspacedJapanese)
{
    // Each sentence is 94 characters plus its full stop. Together with the space they make 191,
    // over the limit of 120, while each fits alone.
    const QString first = words(19, 4) + u'.';
    const QString second = words(19, 4, u'v') + u'.';
    EXPECT_EQ(chunkSynthesisText(first + QStringLiteral(" ") + second, 120), (QStringList{first, second}));

    QString japanese;
    // Nine kana and one mark per round, with commas and full stops alternating, give 200
    // characters without a space. Neither mark opens a split, so the text stays whole although it
    // passes 120.
    for (int i = 0; i < 20; ++i)
        japanese += QStringLiteral("\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051") +
                    (i % 2 ? QStringLiteral("\u3002") : QStringLiteral("\u3001"));
    ASSERT_EQ(japanese.size(), 200);
    EXPECT_EQ(chunkSynthesisText(japanese, 120), QStringList{japanese});
}

TEST(SynthesisTextChunkerTest, LimitsCountUserPerceivedCharacters)
{
    // Thirty words of four accented letters: 149 characters in 269 code units.
    const QString accented = words(30, 4, u'x').replace(u'x', QStringLiteral("e\u0301"));
    EXPECT_EQ(chunkSynthesisText(accented, 150), QStringList{accented});
    // One below the length: 29 words take 144 characters and the thirtieth goes into a second
    // chunk.
    EXPECT_EQ(chunkSynthesisText(accented, 148).size(), 2);
}

} // namespace
} // namespace qm
