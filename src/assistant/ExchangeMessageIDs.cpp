// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/ExchangeMessageIDs.h"

#include <algorithm>

namespace qm {

namespace {

// Finds the messages that belong with a given one by scanning outward from it to the nearest user
// messages, which are the borders between exchanges. This predicate is the only border test: it is
// used forward to find the end of the span and, for an answer, backward to find its start.
bool isUser(const AssistantMessage& message)
{
    return message.role == AssistantMessageRole::user;
}

} // namespace

QSet<QUuid> exchangeMessageIDs(const QUuid& id, const std::vector<AssistantMessage>& messages)
{
    const auto found = std::find_if(messages.begin(), messages.end(),
                                    [&](const AssistantMessage& message) { return message.id == id; });
    if (found == messages.end())
        return {};
    // Searching from found + 1 keeps a question from being taken as its own end. Without a later
    // question the span runs to the end of the chat.
    const auto next = std::find_if(found + 1, messages.end(), isUser);
    QSet<QUuid> ids;
    switch (found->role) {
    case AssistantMessageRole::tool:
        ids.insert(id);
        break;
    case AssistantMessageRole::user:
        for (auto it = found; it != next; ++it)
            ids.insert(it->id);
        break;
    case AssistantMessageRole::assistant: {
        auto start = found;
        // Stops just after the preceding question, or at the first message if there is none. For
        // question, tool 1, answer A, tool 2, answer B, picking B walks back to tool 1 and yields
        // tool 1, tool 2 and B, leaving out A.
        while (start != messages.begin() && !isUser(*(start - 1)))
            --start;
        for (auto it = start; it != next; ++it) {
            if (it == found || it->role == AssistantMessageRole::tool)
                ids.insert(it->id);
        }
        break;
    }
    }
    return ids;
}

} // namespace qm
