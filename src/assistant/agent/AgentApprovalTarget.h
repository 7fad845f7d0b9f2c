// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantTool.h"

#include <QString>

#include <optional>

// What an agent call asks the user to approve: the target its card names,
// the key under which an approval holds for the rest of a chat, and whether
// a write would replace a file. The target may look at the disk, so these
// run on the agent's worker.
namespace qm::AgentApprovalTarget {

// The tool's own target of the call, or the arguments' target; none for a
// write or a network read whose target cannot be worked out.
std::optional<QString> approvalTarget(const AssistantTool& tool, const AssistantToolCall& call);

// The key under which an approval of `call` holds for the rest of the chat:
// for open_item, whether it opens or reveals, and its target.
std::optional<QString> chatApprovalKey(const AssistantTool& tool, const AssistantToolCall& call,
                                       const std::optional<QString>& target);

// Whether the single absolute path `target` names something that exists.
bool overwritesExistingFile(const std::optional<QString>& target);

} // namespace qm::AgentApprovalTarget
