// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AgentReplyReading.h"

#include "assistant/tools/AssistantToolProtocol.h"

namespace qm {

AgentReplyReading AgentReplyReading::of(const QString& reply, bool stoppedAtLength)
{
    AgentReplyReading reading;
    reading.call = AssistantToolProtocol::extractToolCall(reply);
    if (!reading.call)
        reading.call = AssistantToolProtocol::extractAnyToolCall(reply);
    reading.answer = reply;
    if (!reading.call && stoppedAtLength)
        if (const std::optional<QString> before = AssistantToolProtocol::textBeforeUnfinishedToolCall(reply))
            reading.answer = *before;
    // Of a reply holding a call only what comes before the call is shown, of
    // one without the answer; a reply that opens with "{" is not shown.
    const QString& text = reading.call ? reply : reading.answer;
    QStringView head(text);
    while (!head.isEmpty() && (head.front() == u' ' || head.front() == u'\t'))
        head = head.mid(1);
    const QString shown = reading.call ? AssistantToolProtocol::textBeforeToolCall(reply) : reading.answer;
    if (!head.startsWith(u'{') && (!reading.call || !shown.isEmpty()))
        reading.shown = shown;
    return reading;
}

} // namespace qm
