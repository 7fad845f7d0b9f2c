// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/query/ConversationMessage.h"

#include <QString>

#include <vector>

namespace qm {

// The chat history as one prompt: a header saying that the role delimiters
// are metadata, every turn fenced as "<<<ROLE>>>" ... "<<<END ROLE>>>" in the
// given order (blank lines between), and a footer asking for a reply to the
// last user turn only. No turn can open, close or forge a fence: in its text
// every "<<<" becomes "‹‹‹" and then every ">>>" becomes "›››"; nothing else
// changes. Pure; an empty history gives the header and the footer alone.
QString renderConversationPrompt(const std::vector<LLMQueryConversationMessage>& turns);

// A model's reply to such a prompt without the fences it copied from it: a
// small model may open its reply with "<<<ASSISTANT>>>" and go on past its
// own turn ("<<<END ASSISTANT>>>", then a user turn it invents). The opening
// fence is dropped and the reply ends where the first fence of any role
// begins, so neither the markers nor an invented turn reach the user.
QString replyWithinItsTurn(const QString& reply);

} // namespace qm
