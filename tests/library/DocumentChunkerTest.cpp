// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/DocumentChunker.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using chunking::locatedChunks;

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

TEST(DocumentChunker, BlankTextGivesNoChunksAndShortTextOneTrimmedChunk)
{
    EXPECT_TRUE(locatedChunks(QString(), 2200, 240).empty());
    EXPECT_TRUE(locatedChunks(QStringLiteral(" \n\t \n"), 2200, 240).empty());

    const auto chunks = locatedChunks(QStringLiteral("  hello world \n"), 2200, 240);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0], (LocatedChunk{0, "hello world", 2, 13, std::nullopt, std::nullopt, std::nullopt}));
}

TEST(DocumentChunker, WindowAndOverlapSizesAreClamped)
{
    const QString letters = repeated("w", 5000);
    const struct {
        qsizetype maximum;
        qsizetype overlap;
        qsizetype firstEnd;
        qsizetype secondStart;
    } cases[] = {
        {100, 0, 240, 240},       // a window is never shorter than 240 characters
        {2200, 1000, 2200, 1467}, // the overlap is at most a third of the window: 733
        {2200, 240, 2200, 1960},
        {2200, -5, 2200, 2200},   // a negative overlap is none
    };
    for (const auto& c : cases) {
        const auto chunks = locatedChunks(letters, c.maximum, c.overlap);
        ASSERT_GE(chunks.size(), 2u);
        EXPECT_EQ(chunks[0].endUTF16Offset, c.firstEnd) << c.maximum << "/" << c.overlap;
        EXPECT_EQ(chunks[1].startUTF16Offset, c.secondStart) << c.maximum << "/" << c.overlap;
        EXPECT_EQ(chunks[1].index, 1);
    }
}

// A text whose every unit is a character is cut without a table of its
// characters. The same text with every space an ideographic one (a space
// too, one unit and one character, but past U+0300) takes the table: both
// must be cut at the same places, in the same windows, pages and times.
TEST(DocumentChunker, ATextOfSingleUnitCharactersIsCutWhereTheTableWouldCutIt)
{
    QString text;
    for (int i = 0; i < 1'500; ++i) {
        text += QStringLiteral("word%1").arg(i % 97);
        // Sentence ends with a space, a tab or several, stops with none, runs
        // of spaces, blank lines: the ways a window's end is found; and a
        // stretch without a sentence end, whose windows end at a run of
        // spaces.
        static const QStringList separators{QStringLiteral(". "), QStringLiteral("! "), QStringLiteral("?\t"),
            QStringLiteral(".  "), QStringLiteral("..."), QStringLiteral("   "), QStringLiteral(".\n"),
            QStringLiteral("e.g."), QStringLiteral("\t")};
        if (i >= 700 && i < 900)
            text += i % 3 == 0 ? QStringLiteral(" \t ") : QStringLiteral(" ");
        else
            text += i % 61 == 0 ? QStringLiteral("\n\n")
                : i % 5 == 0    ? separators[(i / 5) % separators.size()]
                                : QStringLiteral(" ");
        if (i % 400 == 399)
            text += QStringLiteral("[Page %1] [00:%2] ").arg(i / 400 + 2).arg(i / 40 + 10);
    }
    text += QStringLiteral("end;");
    const QString wide = QString(text).replace(QLatin1Char(' '), QChar(0x3000));
    for (const auto& [maximum, overlap] : {std::pair{2200, 240}, std::pair{300, 100}, std::pair{241, 0}}) {
        const auto plain = locatedChunks(text, maximum, overlap);
        const auto table = locatedChunks(wide, maximum, overlap);
        ASSERT_EQ(plain.size(), table.size()) << maximum;
        ASSERT_GT(plain.size(), 3u);
        for (std::size_t i = 0; i < plain.size(); ++i) {
            LocatedChunk same = table[i];
            same.text.replace(QChar(0x3000), QLatin1Char(' '));
            EXPECT_EQ(plain[i], same) << maximum << " chunk " << i;
        }
    }
}

TEST(DocumentChunker, NaturalBreaksPreferBlankLinesThenSentenceEndsThenWhitespace)
{
    const QString w150 = repeated("w", 150);
    const QString tail = repeated("w", 200);
    const struct {
        const char* name;
        QString text;
        qsizetype firstEnd;
        qsizetype secondStart;
    } cases[] = {
        {"blank line", w150 + ". " + repeated("w", 20) + "\n\n" + repeated("w", 20) + ". " + tail, 172, 174},
        {"sentence end", w150 + ". " + repeated("w", 40) + "! " + tail, 193, 194},
        {"whitespace run", w150 + " " + repeated("w", 40) + "  " + tail, 191, 193},
        {"whitespace only before the 60 % point", repeated("w", 100) + " " + repeated("w", 400), 240, 240},
        {"unbroken letters", repeated("w", 500), 240, 240},
    };
    for (const auto& c : cases) {
        const auto chunks = locatedChunks(c.text, 240, 0);
        ASSERT_GE(chunks.size(), 2u) << c.name;
        EXPECT_EQ(chunks[0].endUTF16Offset, c.firstEnd) << c.name;
        EXPECT_EQ(chunks[1].startUTF16Offset, c.secondStart) << c.name;
    }
}

TEST(DocumentChunker, CountsCharactersNotUtf16Units)
{
    // Each emoji is two UTF-16 units but one character: 300 of them make a
    // 240-character window that ends at UTF-16 offset 480.
    const auto chunks = locatedChunks(repeated(QStringLiteral("\U0001F600"), 300), 240, 0);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].endUTF16Offset, 480);
    EXPECT_EQ(chunks[1].startUTF16Offset, 480);
}

TEST(DocumentChunker, PageMarkersCutWindowsAndCarryForward)
{
    const QString text = "intro\n[Page 2]\n" + repeated("word ", 150) + "[page 3] " + repeated("more ", 10);
    const qsizetype thirdMarker = text.indexOf("[page 3]");
    const auto chunks = locatedChunks(text, 240, 240);
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks[0].text, "intro");
    EXPECT_FALSE(chunks[0].page.has_value());
    EXPECT_EQ(chunks[1].startUTF16Offset, 6);
    EXPECT_EQ(chunks[1].page, 2);
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
        if (chunks[i].startUTF16Offset < thirdMarker) {
            EXPECT_EQ(chunks[i].page, 2) << i;
        }
        // Within page 2 consecutive chunks overlap; a page cut starts exactly at the marker.
        if (chunks[i + 1].startUTF16Offset < thirdMarker) {
            EXPECT_LT(chunks[i + 1].startUTF16Offset, chunks[i].endUTF16Offset) << i;
        }
    }
    EXPECT_EQ(chunks.back().startUTF16Offset, thirdMarker);
    EXPECT_EQ(chunks.back().page, 3);
}

TEST(DocumentChunker, PageMarkersAreCaseInsensitiveAndNeedDigits)
{
    EXPECT_EQ(locatedChunks("[PAGE 3] hello", 2200, 240).at(0).page, 3);
    EXPECT_FALSE(locatedChunks("[Page x] hello", 2200, 240).at(0).page.has_value());
    EXPECT_FALSE(locatedChunks("[Page 99999999999999999999] hello", 2200, 240).at(0).page.has_value());
}

QString cue(int number, const char* from, const char* to)
{
    return QString("%1\n%2 --> %3\nline %1\n\n").arg(number).arg(from, to);
}

TEST(DocumentChunker, CueLinesGiveTheSpanOfTheCoveredCues)
{
    const QString text = "[Page 1]\n" + cue(1, "00:00:01,000", "00:00:02,000") + cue(2, "00:00:02,500", "00:00:04,000")
        + "[Page 2]\n" + cue(3, "00:00:05,000", "00:00:06,000") + cue(4, "00:00:06,000", "00:00:07,000")
        + cue(5, "00:00:07,000", "00:00:08,000") + cue(6, "00:00:08,000", "00:00:09,000")
        + cue(7, "00:00:09,500", "00:00:10,250") + "[Page 3]\n" + cue(8, "00:01:00.000", "00:01:02.000")
        + "note [00:12]";
    const auto chunks = locatedChunks(text, 2200, 240);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[1].page, 2);
    EXPECT_EQ(chunks[1].startTimeSeconds, 5.0);
    EXPECT_EQ(chunks[1].endTimeSeconds, 10.25);
    // Bracketed stamps are not read in a text that has cue lines.
    EXPECT_EQ(chunks[2].startTimeSeconds, 60.0);
    EXPECT_EQ(chunks[2].endTimeSeconds, 62.0);
    for (const TimeMetadata& marker : chunking::timeMetadata(text))
        EXPECT_TRUE(marker.end.has_value());
}

TEST(DocumentChunker, BracketedStampsMarkAPointInTime)
{
    const auto stamped = locatedChunks("[01:02:03] opening words", 2200, 240);
    EXPECT_EQ(stamped.at(0).startTimeSeconds, 3723.0);
    EXPECT_EQ(stamped.at(0).endTimeSeconds, 3723.0);
    EXPECT_TRUE(chunking::timeMetadata("[1:02] too short").empty());
    const auto plain = locatedChunks("no markers at all", 2200, 240);
    EXPECT_FALSE(plain.at(0).startTimeSeconds.has_value());
    EXPECT_FALSE(plain.at(0).endTimeSeconds.has_value());
}

// A text of many short pages: every page is its own passage with its own page
// number and the span of its own stamps, so no passage takes a neighbour's
// marker (the markers are found by position, not by a scan).
TEST(DocumentChunker, ManyShortPagesKeepTheirOwnPageAndTimes)
{
    constexpr int pageCount = 3000;
    QString text;
    for (int page = 1; page <= pageCount; ++page) {
        const int first = page * 2;
        text += QStringLiteral("[Page %1]\n[00:%2:00] said [00:%3:30] more\n")
                    .arg(page)
                    .arg(first % 60, 2, 10, QLatin1Char('0'))
                    .arg((first + 1) % 60, 2, 10, QLatin1Char('0'));
    }
    const auto chunks = locatedChunks(text, 2200, 240);
    ASSERT_EQ(chunks.size(), std::size_t(pageCount));
    for (int index = 0; index < pageCount; ++index) {
        const int page = index + 1;
        const int first = page * 2;
        EXPECT_EQ(chunks[std::size_t(index)].page, page) << index;
        EXPECT_EQ(chunks[std::size_t(index)].startTimeSeconds, (first % 60) * 60.0) << index;
        EXPECT_EQ(chunks[std::size_t(index)].endTimeSeconds, ((first + 1) % 60) * 60.0 + 30.0) << index;
    }
}

TEST(DocumentChunker, ParsesTimestampsAndRegexGroups)
{
    EXPECT_EQ(chunking::parseTimestamp("01:02,5"), 62.5);
    EXPECT_EQ(chunking::parseTimestamp("1:00:00.250"), 3600.25);
    EXPECT_FALSE(chunking::parseTimestamp("12").has_value());
    EXPECT_FALSE(chunking::parseTimestamp("1:2:3:4").has_value());

    const auto matches = chunking::regexMatches("(a)|(b)", "xb");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0], (RegexMetadataMatch{1, {"b"}}));
    EXPECT_TRUE(chunking::regexMatches("([", "anything").empty());
}

} // namespace
} // namespace qm
