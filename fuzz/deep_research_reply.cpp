// SPDX-License-Identifier: GPL-3.0-or-later
// The reply of the user's deep-research service, as the deep_research tool
// reads it (the first byte chooses a success or an error status): the report
// with its sources, or what the error says; a reply it cannot read fails with
// the tool's message, never otherwise.

#include "assistant/tools/DeepResearchReply.h"
#include "assistant/tools/computer/ComputerToolError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    qm::HttpResponse response;
    response.status = data[0] % 2 == 0 ? 200 : 500;
    response.body = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (response.status >= 400) {
        if (qm::DeepResearchTool::errorDetail(response).isNull())
            __builtin_trap();
        return 0;
    }
    try {
        if (qm::DeepResearchTool::reportOf(response).isEmpty())
            __builtin_trap(); // an empty report is refused, never handed on
    } catch (const qm::ComputerToolError&) {
    }
    return 0;
}
