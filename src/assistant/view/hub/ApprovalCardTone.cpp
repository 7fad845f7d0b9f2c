// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApprovalCardTone.h"

namespace qm {

QuillmarshStatusTone approvalCardTone(const AssistantToolProposal& proposal)
{
    if (proposal.agentRisk) {
        switch (*proposal.agentRisk) {
        case AssistantToolRisk::localRead: return QuillmarshStatusTone::Success;
        case AssistantToolRisk::networkRead: return QuillmarshStatusTone::Danger;
        case AssistantToolRisk::longCompute:
        case AssistantToolRisk::localWrite: return QuillmarshStatusTone::Information;
        }
    }
    switch (proposal.kind) {
    case AssistantToolKind::readAnswerAloud: return QuillmarshStatusTone::Success;
    case AssistantToolKind::sendToRemoteEngine: return QuillmarshStatusTone::Danger;
    default: return QuillmarshStatusTone::Information;
    }
}

} // namespace qm
