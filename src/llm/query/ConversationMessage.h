// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// One turn of a chat history as the agent hands it to the model: who produced
// it and its text exactly as stored. Reached as LLMQuery::ConversationMessage.
struct LLMQueryConversationMessage {
    enum class Role { user, assistant, tool };

    Role role = Role::user;
    QString content;

    // "user", "assistant" or "tool".
    static QString rawValue(Role role);
    // Exactly one of the three raw values, case-sensitive; anything else is none.
    static std::optional<Role> roleFromRawValue(QStringView text);
    // The name that fences the turn in a prompt: "USER", "ASSISTANT", "TOOL RESULT".
    static QString delimiterName(Role role);

    friend bool operator==(const LLMQueryConversationMessage&, const LLMQueryConversationMessage&) = default;
};

} // namespace qm
