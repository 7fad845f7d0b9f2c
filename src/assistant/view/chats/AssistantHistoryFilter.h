// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantConversation.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm {

// What the chat history shows of the store's chat list: which chats match the
// search text and the project filter, in which order, and which project labels
// the filter offers. Computed afresh from the list every time; nothing is kept.
class AssistantHistoryFilter {
public:
    // The project filter: none is every project; a label matches only chats
    // carrying exactly that label (no case folding).
    std::optional<QString> project;
    // The search text as typed (not trimmed): a chat matches when its title or
    // its project contains it, ignoring case and accents.
    QString query;

    bool matches(const AssistantConversation& conversation) const;
    // The matching chats, most recently updated first; equal times keep the
    // order of `conversations`.
    std::vector<AssistantConversation> visibleConversations(const std::vector<AssistantConversation>& conversations) const;

    // Every label some chat carries, each once, in the locale's ordering with
    // case ignored and digits compared by value ("project 2" before "Project 10").
    static QStringList projects(const std::vector<AssistantConversation>& conversations);
    // That ordering of two labels: negative, zero or positive.
    static int compareLabels(const QString& a, const QString& b);
    // Whether `text` contains `query`, ignoring case and accents ("cafe" is
    // found in "Café"): both are decomposed, their marks dropped and folded.
    static bool containsFolded(const QString& text, const QString& query);
};

} // namespace qm
