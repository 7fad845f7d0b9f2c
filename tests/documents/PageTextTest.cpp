// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/MeaningfulCharacterCount.h"
#include "documents/pdf/PageText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm::DocumentExtractor {
namespace {

TEST(PageTextTest, ReadabilityNeedsEnoughLettersWordsAndShare)
{
    const QString twentyWords = QStringLiteral(
        "the quick brown fox jumps over the lazy dog while seven small birds sing about a bright and quiet morning sky");
    struct Case {
        QString text;
        bool readable;
    };
    // Thirty bullets fail because none is a letter or digit, and the page label because it has
    // only nine. The sentence passes with 89 letters spread over many words, while the hundred
    // sevens are a single word and pass on their number alone. The last case has 60 of 160
    // characters, a share of 0.375, and fails.
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral(" \n\t "), false},
        {QString(30, QChar(0x2022)), false},
        {QStringLiteral("Page 4 of 12"), false},
        {twentyWords, true},
        {QString(100, u'7') + QString(100, u'.'), true}, // g = 100, r = 0.5
        {QString(60, u'7') + QString(100, u'.'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looksLikeReadableText(c.text), c.readable) << c.text.left(30).toStdString();
    // The five are A, b, 3, the fraction and the Arabic-Indic digit. Number signs of other scripts
    // count as well; spaces, the dash and the exclamation mark do not.
    EXPECT_EQ(meaningfulCharacterCount(QStringLiteral("Ab3 ½ ٣ — !")), 5);
}

TEST(PageTextTest, RenderSizeFollowsTheBudgetAndRefusesDegenerateBoxes)
{
    // The result is a number of pixels. A Letter page is drawn at two pixels per point: 1224 x
    // 1584 = 1,938,816.
    EXPECT_EQ(ocrRenderSize(0, 0, 612, 792), 1'938'816);
    // Two pixels per point would give 400 million here, so the scale is cut. The result is 4899 x
    // 4899: the square root of 24 million is about 4898.99, and rounding to whole pixels puts the
    // product slightly above it.
    EXPECT_EQ(ocrRenderSize(0, 0, 10000, 10000), 24'000'201);
    // A box given from its opposite corner has negative sides; their magnitude counts, and the
    // origin makes no difference.
    EXPECT_EQ(ocrRenderSize(5, 5, -612, -792), 1'938'816);
    const double infinite = std::numeric_limits<double>::infinity();
    // Both sides of the last box are finite, but their product of 1e400 is beyond what a double
    // holds, so checking the sides alone would not refuse it.
    for (const auto& [w, h] : {std::pair{0.0, 792.0}, std::pair{1.0, 1.0}, std::pair{infinite, 100.0},
                               std::pair{std::nan(""), 100.0}, std::pair{1e200, 1e200}})
        EXPECT_EQ(ocrRenderSize(0, 0, w, h), std::nullopt) << w << "x" << h;
}

TEST(PageTextTest, ParagraphsKeepTablesAndListsTogether)
{
    // The table stays one paragraph with its line breaks, while the plain lines "one" and "two"
    // are split and trimmed although no empty line parts them.
    EXPECT_EQ(pageParagraphs(QStringLiteral("| a | b |\n| 1 | 2 |\n| 3 | 4 |\n\none\n two \n\nthree")),
              QStringList({QStringLiteral("| a | b |\n| 1 | 2 |\n| 3 | 4 |"), QStringLiteral("one"), QStringLiteral("two"),
                           QStringLiteral("three")}));
    // A block that opens with a bullet is kept whole, including the line after it that has no
    // bullet.
    EXPECT_EQ(blockParagraphs(QStringLiteral("• x\ny")), QStringList({QStringLiteral("• x\ny")}));
}

TEST(PageTextTest, NearDuplicatesShareMostWords)
{
    const QString ten = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa");
    const QString nineShared = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota lambda mu nu");
    const QString eightShared = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta xi lambda mu nu");
    // Nine of the ten words in the first text are shared, 0.9, which is enough; eight, 0.8, are
    // not. The extra words of the longer text do not count against it: measured by its twelve
    // words, nine would be only 0.75.
    EXPECT_TRUE(isNearDuplicateParagraph(ten, nineShared));
    EXPECT_FALSE(isNearDuplicateParagraph(ten, eightShared));
    EXPECT_TRUE(isNearDuplicateParagraph(QStringLiteral("Report"), QStringLiteral("the annual REPORT here")));
    EXPECT_FALSE(isNearDuplicateParagraph(QStringLiteral("one two three"), QStringLiteral("one two four five")));
    // Texts without a single word are not duplicates of each other even when they are equal, so
    // there is no share to work out from an empty set.
    EXPECT_FALSE(isNearDuplicateParagraph(QStringLiteral("..."), QStringLiteral("...")));
    EXPECT_EQ(wordSet(QStringLiteral("Don't STOP—now")),
              QSet<QString>({QStringLiteral("don"), QStringLiteral("t"), QStringLiteral("stop"), QStringLiteral("now")}));
}

TEST(PageTextTest, MergeKeepsTheRecognitionWholeAndAddsOnlyWhatItMissed)
{
    EXPECT_EQ(mergePageTexts(QStringLiteral("  "), QString()), std::nullopt);
    EXPECT_EQ(mergePageTexts(QStringLiteral(" layer \n"), QString()), QStringLiteral("layer"));
    EXPECT_EQ(mergePageTexts(QString(), QStringLiteral(" scan ")), QStringLiteral("scan"));
    const QString recognition = QStringLiteral("Annual Report 2024\nThe body of the page as scanned.");
    // The layer's title is found again within the recognition and is dropped, so it does not
    // appear twice.
    EXPECT_EQ(mergePageTexts(QStringLiteral("Annual Report 2024"), recognition), recognition);
    // Paragraphs of the layer are judged one by one. The footnote shares no word with the
    // recognition and is put in front, parted by an empty line; "body" is already there and adds
    // nothing.
    EXPECT_EQ(mergePageTexts(QStringLiteral("Footnote about sources\n\nbody"), QStringLiteral("The body of the page")),
              QStringLiteral("Footnote about sources\n\nThe body of the page"));
}

// A word is a run of letters and digits counted by user-perceived character:
// a letter with its combining marks stays one word, and what is not a
// letter or digit (a space, punctuation, an emoji) ends it.
TEST(PageTextTest, WordsAreRunsOfLettersAndDigitsWithTheirMarks)
{
    struct Case {
        const char* label;
        QString text;
        QStringList expected;
    };
    // The accent case ends in e followed by a separate combining mark, and the mark has to stay in
    // the expected word. The emoji is two symbols held by a joiner: it is read as one character
    // and splits a from b without becoming a word.
    const Case cases[] = {
        {"plain", QStringLiteral("two words"), {QStringLiteral("two"), QStringLiteral("words")}},
        {"a combining accent", QStringLiteral("cafe\u0301 ok"), {QStringLiteral("cafe\u0301"), QStringLiteral("ok")}},
        {"digits and punctuation", QStringLiteral("page 12, line-3"),
            {QStringLiteral("page"), QStringLiteral("12"), QStringLiteral("line"), QStringLiteral("3")}},
        {"an emoji sequence between", QStringLiteral("a\U0001F469\u200D\U0001F4BBb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"Cyrillic", QStringLiteral("\u0439\u043E\u0434 \u0451\u0436"),
            {QStringLiteral("\u0439\u043E\u0434"), QStringLiteral("\u0451\u0436")}},
        {"nothing", QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(words(c.text), c.expected) << c.label;
}

} // namespace
} // namespace qm::DocumentExtractor
