// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/query/ConversationPrompt.h"

namespace qm {

// Gives each role two spellings: a lower-case raw value that roleFromRawValue can read back, and
// an upper-case delimiter name with no way back here.
QString LLMQueryConversationMessage::rawValue(Role role)
{
    switch (role) {
    case Role::user:
        return QStringLiteral("user");
    case Role::assistant:
        return QStringLiteral("assistant");
    case Role::tool:
        return QStringLiteral("tool");
    }
    return {};
}

std::optional<LLMQueryConversationMessage::Role> LLMQueryConversationMessage::roleFromRawValue(QStringView text)
{
    // Comparing against rawValue keeps both directions in step, but a new role must be added to
    // this list to be readable. The match is exact: "User" gives nullopt.
    for (Role role : {Role::user, Role::assistant, Role::tool}) {
        if (text == rawValue(role))
            return role;
    }
    return std::nullopt;
}

QString LLMQueryConversationMessage::delimiterName(Role role)
{
    switch (role) {
    case Role::user:
        return QStringLiteral("USER");
    case Role::assistant:
        return QStringLiteral("ASSISTANT");
    case Role::tool:
        return QStringLiteral("TOOL RESULT");
    }
    return {};
}

} // namespace qm
