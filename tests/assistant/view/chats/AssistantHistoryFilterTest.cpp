// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/chats/AssistantHistoryFilter.h"

#include <gtest/gtest.h>

#include <optional>

namespace qm::test {
namespace {

// Checks how the chat history is narrowed and ordered: which chats match a query and a project,
// how they are sorted, and which project labels are offered. The tests pass plain values to
// AssistantHistoryFilter and compare what comes back, with no store and no waiting. This helper
// builds their chats, with no project and one fixed update time unless the caller gives others.
AssistantConversation conversation(const QString& title, const std::optional<QString>& project = std::nullopt,
                                   const char* updatedAt = "2026-03-01T10:00:00Z")
{
    AssistantConversation made;
    made.title = title;
    made.project = project;
    made.updatedAt = QDateTime::fromString(QString::fromLatin1(updatedAt), Qt::ISODate);
    return made;
}

TEST(AssistantHistoryFilterTest, SearchFoldsCaseAndAccentsWhileTheProjectFilterIsExact)
{
    // An empty optional means a chat without a project, or a filter that accepts every project.
    // The query also searches the project label, so "cafe" finds "Plans" in the project "CAFE".
    // The project filter compares the whole label, so "work" and "Work " both miss "Work".
    const struct {
        const char* title;
        std::optional<QString> project;
        const char* query;
        std::optional<QString> filter;
        bool matches;
    } cases[] = {
        {"Café notes", std::nullopt, "cafe", std::nullopt, true},
        {"Plans", QStringLiteral("CAFE"), "cafe", std::nullopt, true},
        {"cafe", std::nullopt, "CAFÉ", std::nullopt, true},
        {"Crème brûlée", std::nullopt, "creme brulee", std::nullopt, true},
        {"Ёлка", std::nullopt, "елка", std::nullopt, true},
        {"Plans", std::nullopt, "cafe", std::nullopt, false},
        // The query is used as typed: one space finds only texts with a space.
        {"Plans", std::nullopt, " ", std::nullopt, false},
        {"Two words", std::nullopt, " ", std::nullopt, true},
        {"Anything", std::nullopt, "", std::nullopt, true},
        {"Budget", QStringLiteral("Work"), "", QStringLiteral("Work"), true},
        {"Budget", QStringLiteral("work"), "", QStringLiteral("Work"), false},
        {"Budget", QStringLiteral("Work "), "", QStringLiteral("Work"), false},
        {"Budget", std::nullopt, "", QStringLiteral("Work"), false},
        // Both must hold: the search within the chosen project.
        {"Café", QStringLiteral("Work"), "cafe", QStringLiteral("Home"), false},
        {"Café", QStringLiteral("Work"), "cafe", QStringLiteral("Work"), true},
    };
    for (const auto& c : cases) {
        AssistantHistoryFilter filter;
        // The literals hold accents and Cyrillic as UTF-8; decoding them as Latin-1 would split
        // "é" into two characters and break the folding cases.
        filter.query = QString::fromUtf8(c.query);
        filter.project = c.filter;
        EXPECT_EQ(filter.matches(conversation(QString::fromUtf8(c.title), c.project)), c.matches)
            << c.title << " / " << c.query;
    }
}

TEST(AssistantHistoryFilterTest, ChatsAreNewestFirstAndEqualTimesKeepTheStoresOrder)
{
    // "noon" and "noon again" share one time and stand second and fourth here, so a sort that does
    // not keep equal items in order could swap them.
    const std::vector<AssistantConversation> listed = {
        conversation("ten", std::nullopt, "2026-03-01T10:00:00Z"),
        conversation("noon", std::nullopt, "2026-03-01T12:00:00Z"),
        conversation("eleven", std::nullopt, "2026-03-01T11:00:00Z"),
        conversation("noon again", std::nullopt, "2026-03-01T12:00:00Z"),
    };
    QStringList titles;
    for (const auto& shown : AssistantHistoryFilter{}.visibleConversations(listed))
        titles << shown.title;
    EXPECT_EQ(titles, (QStringList{"noon", "noon again", "eleven", "ten"}));
}

TEST(AssistantHistoryFilterTest, ProjectsAreEachOfferedOnceInNumericOrderIgnoringCase)
{
    // Digits compare as numbers: "project 2" comes before "Project 10" because 2 is less than 10,
    // though character by character "1" sorts before "2".
    const struct {
        QStringList labels;
        QStringList offered;
    } cases[] = {
        {{"Project 10", "project 2", "Alpha"}, {"Alpha", "project 2", "Project 10"}},
        {{"Chat 10", "Chat 9", "Chat 1"}, {"Chat 1", "Chat 9", "Chat 10"}},
        {{"Work", "Work", "Home"}, {"Home", "Work"}},
        // Labels differing only in case are two labels.
        {{"work", "Work"}, {"work", "Work"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<AssistantConversation> listed;
        for (const QString& label : c.labels)
            listed.push_back(conversation(QStringLiteral("chat"), label));
        // Every case gets one chat without a project, so even the case with no labels passes a
        // chat and must still offer nothing, not an empty label.
        listed.push_back(conversation(QStringLiteral("no project")));
        EXPECT_EQ(AssistantHistoryFilter::projects(listed), c.offered) << c.labels.join(", ").toStdString();
    }
}

} // namespace
} // namespace qm::test
