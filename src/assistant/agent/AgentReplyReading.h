// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolCall.h"

#include <QString>

#include <optional>

namespace qm {

// What the agent loop takes from one reply of the model: the tool call to
// run, or else the final answer's text, and what the chat shows of the reply
// meanwhile.
struct AgentReplyReading {
    std::optional<AssistantToolCall> call; // none: the reply is the final answer
    QString answer;                        // the final answer's text when there is no call
    std::optional<QString> shown;          // the draft the chat shows; none shows nothing

    // `stoppedAtLength` is true when the reply ended at the token bound. A
    // reply cut there inside a call answers with the text before the call,
    // none of the call shown; a reply the model ended itself is the answer as
    // it came.
    static AgentReplyReading of(const QString& reply, bool stoppedAtLength);
};

} // namespace qm
