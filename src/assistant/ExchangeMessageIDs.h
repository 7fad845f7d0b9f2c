// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantMessage.h"

#include <QSet>
#include <QUuid>

#include <vector>

namespace qm {

// The ids of the messages that form the question-and-answer exchange of the
// message `id`, in a chat's messages in display order: for a question, it and
// everything up to the next question; for an answer, it and the tool messages
// of its span (not the question, not other answers); for a tool message, only
// itself. An id that no message has gives the empty set.
QSet<QUuid> exchangeMessageIDs(const QUuid& id, const std::vector<AssistantMessage>& messages);

} // namespace qm
