// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AgentApprovalTarget.h"

#include "assistant/agent/AgentApprovalTexts.h"
#include "assistant/tools/AssistantToolProtocol.h"

#include <QDir>
#include <QFileInfo>

namespace qm::AgentApprovalTarget {

std::optional<QString> approvalTarget(const AssistantTool& tool, const AssistantToolCall& call)
{
    if (!tool.approvalTarget)
        return AgentApprovalTexts::agentApprovalTarget(call.args);
    try {
        return tool.approvalTarget(call);
    } catch (...) {
        // Arguments the run would refuse. A write or a network read whose
        // target cannot be worked out names none, so it cannot be approved;
        // for the others the card names the arguments as they are.
        if (tool.risk == AssistantToolRisk::localWrite || tool.risk == AssistantToolRisk::networkRead)
            return std::nullopt;
        return AgentApprovalTexts::agentApprovalTarget(call.args);
    }
}

std::optional<QString> chatApprovalKey(const AssistantTool& tool, const AssistantToolCall& call,
                                       const std::optional<QString>& target)
{
    if (tool.name != u"open_item")
        return std::nullopt;
    const bool reveal = AssistantToolProtocol::readToolArgument(call.args, u"reveal"_qs) == u"true"_qs;
    return (reveal ? u"reveal\n"_qs : u"open\n"_qs) + target.value_or(QString());
}

bool overwritesExistingFile(const std::optional<QString>& target)
{
    // A write names one file; a target of several lines is not a file path.
    if (!target || target->contains(u'\n') || !QDir::isAbsolutePath(*target))
        return false;
    const QFileInfo info(*target);
    return info.exists() || info.isSymLink();
}

} // namespace qm::AgentApprovalTarget
