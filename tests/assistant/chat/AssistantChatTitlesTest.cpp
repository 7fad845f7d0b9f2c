// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantChatTitles.h"
#include "assistant/chat/StreamedTextLength.h"
#include "base/text/Graphemes.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

QString repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(AssistantChatTitles, ChatTitlesAreTrimmedAndCutByCharacters)
{
    // One character to the reader but eight UTF-16 units: three surrogate pairs and two joiners. A
    // limit of 120 units would keep only 15 of them, where the title keeps 120.
    const QString emoji = QStringLiteral("👩‍👩‍👧");
    // Text with nothing but white space falls back to "New chat"; other titles are trimmed and
    // keep at most 120 characters.
    struct Case {
        QString given;
        QString expected;
    } cases[] = {
        {QStringLiteral("  \n\t "), QStringLiteral("New chat")},
        {QStringLiteral("  Plans \n"), QStringLiteral("Plans")},
        {repeated("a", 200), repeated("a", 120)},
        {repeated(emoji, 121), repeated(emoji, 120)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizedTitle(c.given), c.expected) << c.given.toStdString();
}

TEST(AssistantChatTitles, FirstMessageNamesTheChatByItsFirstLine)
{
    // A line of 52 characters fits as it is. One of 53 is cut to 51 plus the ellipsis, which makes
    // 52 again. Blank lines are passed over, and U+2028 and the vertical tab end a line just as a
    // line feed does.
    struct Case {
        QString message;
        QString expected;
    } cases[] = {
        {repeated("b", 52), repeated("b", 52)},
        {repeated("c", 53), repeated("c", 51) + QStringLiteral("…")},
        {QStringLiteral("  \n \r\n  "), QStringLiteral("New chat")},
        {QStringLiteral("\n\n  First line  \nsecond"), QStringLiteral("First line")},
        {QStringLiteral("one\u2028two"), QStringLiteral("one")},
        {QStringLiteral("tab\vbreak"), QStringLiteral("tab")},
        {repeated(QStringLiteral("é"), 60), repeated(QStringLiteral("é"), 51) + QStringLiteral("…")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titleFromFirstMessage(c.message), c.expected) << c.message.toStdString();
}

TEST(AssistantChatTitles, ProjectsAndInstructionsKeepTheirLimits)
{
    // A missing project and a blank one both come out as no project, so callers have one empty
    // case to handle.
    EXPECT_EQ(normalizedProject(std::nullopt), std::nullopt);
    EXPECT_EQ(normalizedProject(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(normalizedProject(QStringLiteral(" Thesis ")), QStringLiteral("Thesis"));
    EXPECT_EQ(normalizedProject(repeated("p", 100)), repeated("p", 80));

    const QString spaced = QStringLiteral("  ") + repeated("i", 4996) + QStringLiteral("  ");
    // The input has 2 + 4996 + 2 = 5000 characters. Instructions are cut but not trimmed, so the
    // result is the two leading spaces and 3998 letters.
    EXPECT_EQ(leadingCustomInstructions(spaced), spaced.left(4000));
    const QString emoji = QStringLiteral("🙂");
    // Each emoji takes two UTF-16 units, so the 4000 kept here are 8000 units long.
    EXPECT_EQ(leadingCustomInstructions(repeated(emoji, 4001)), repeated(emoji, 4000));
}

TEST(StreamedTextLength, GrowingTextCountsAsTheWholeTextDoes)
{
    // Pieces that join with what came before: a combining mark, the halves of
    // a family emoji and of a flag, a carriage return before its line feed.
    const QStringList pieces = {QStringLiteral("caf"), QStringLiteral("e"), QStringLiteral("\u0301"),
                                QStringLiteral(" 👩"), QStringLiteral("\u200D"), QStringLiteral("👧"),
                                QStringLiteral("🇫"), QStringLiteral("🇷"), QStringLiteral("🇫"),
                                QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("end")};
    // One counter serves the whole loop, since what it keeps from the last text is what is being
    // tested.
    StreamedTextLength length;
    QString text;
    for (const QString& piece : pieces) {
        text += piece;
        // The counter gets the whole text each time, not the new piece. A longer text need not
        // count higher: "cafe" is 4 and stays 4 when the accent joins the e, and the line feed
        // joins the carriage return before it.
        EXPECT_EQ(length.count(text), graphemeCount(text)) << text.toStdString();
    }
    // A text that does not continue the last one is counted afresh.
    EXPECT_EQ(length.count(QStringLiteral("ab")), 2);
    // An empty text brings the count back to 0, so the next one starts from nothing.
    EXPECT_EQ(length.count(QString()), 0);
    EXPECT_EQ(length.count(QStringLiteral("xyz")), 3);
    // A longer text with another beginning: a status line replaced by the answer.
    EXPECT_EQ(length.count(QStringLiteral("Searching…")), 10);
    // The answer is longer than the status line before it, so a growing length alone does not
    // prove that a text continues the last one.
    EXPECT_EQ(length.count(QStringLiteral("The answer é́ is")), graphemeCount(QStringLiteral("The answer é́ is")));
}

} // namespace
} // namespace qm
