// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicSpeakText.h"

#include "speech/voice/ChunkLengths.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// A sentence of `length` characters ending in a full stop.
QString sentence(int length, QChar letter = u'a')
{
    return QString(length - 1, letter) + u'.';
}

TEST(SupertonicSpeakTextTest, SentencesArePackedShortFirstThenLonger)
{
    EXPECT_TRUE(chunkSpeakText(QString()).isEmpty());
    EXPECT_TRUE(chunkSpeakText(QStringLiteral("  \n \n")).isEmpty());
    EXPECT_EQ(chunkSpeakText(QStringLiteral(" . ")), QStringList{QStringLiteral(".")});
    EXPECT_EQ(chunkSpeakText(QStringLiteral("Hello. World!")), QStringList{QStringLiteral("Hello. World!")});
    EXPECT_EQ(chunkSpeakText(QStringLiteral("Wait\u2026what\uFF1F")), QStringList{QStringLiteral("Wait\u2026 what\uFF1F")});

    const QStringList packed =
        chunkSpeakText(sentence(100) + u' ' + sentence(30, u'b') + u' ' + sentence(100, u'c'));
    EXPECT_EQ(test::chunkLengths(packed), (std::vector<qsizetype>{100, 131}));
}

TEST(SupertonicSpeakTextTest, TextWithoutSentenceEndsIsCutEvery600Characters)
{
    EXPECT_EQ(test::chunkLengths(chunkSpeakText(QString(1300, u'x'))), (std::vector<qsizetype>{600, 600, 100}));

    // After a first chunk, 700 characters give 600 at once; the rest stays
    // open and joins the next sentence.
    const QStringList chunks = chunkSpeakText(sentence(50) + u' ' + sentence(700, u'b') + u' ' + sentence(20, u'c'));
    EXPECT_EQ(test::chunkLengths(chunks), (std::vector<qsizetype>{50, 600, 121}));
}

TEST(SupertonicSpeakTextTest, ALineFeedEndsASentenceButACarriageReturnPairDoesNot)
{
    EXPECT_EQ(chunkSpeakText(QStringLiteral("one\r\ntwo")).size(), 1);
    EXPECT_EQ(chunkSpeakText(QStringLiteral("one\r\ntwo")).front(), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(chunkSpeakText(QStringLiteral("one\ntwo")), QStringList{QStringLiteral("one two")});
}

TEST(SupertonicSpeakTextTest, LanguagesAndStepsAreBroughtIntoRange)
{
    EXPECT_EQ(speakLanguageCode(QStringLiteral("xx")), QStringLiteral("na"));
    EXPECT_EQ(speakLanguageCode(QStringLiteral("EN")), QStringLiteral("na"));
    EXPECT_EQ(speakLanguageCode(QStringLiteral("en")), QStringLiteral("en"));
    EXPECT_EQ(speakLanguageCode(QStringLiteral("uk")), QStringLiteral("uk"));
    for (const auto& [given, kept] : {std::pair{0, 2}, {1, 2}, {8, 8}, {100, 32}})
        EXPECT_EQ(clampedSynthesisSteps(given), kept) << given;
}

} // namespace
} // namespace qm
