// SPDX-License-Identifier: GPL-3.0-or-later
// A model's reply searched for a tool call as the assistant's turn searches
// it: a call to a known tool first, then any call, which is then checked
// against the tool table.

#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/AssistantToolProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace protocol = qm::AssistantToolProtocol;
    const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<qm::AssistantToolCall> call = protocol::extractToolCall(reply);
    if (!call)
        call = protocol::extractAnyToolCall(reply);
    if (!call)
        return 0; // the reply is the final answer
    try {
        protocol::checkToolCall(*call);
    } catch (const qm::AssistantToolError&) {
        // an unknown tool or a missing argument goes back to the model
    }
    return 0;
}
