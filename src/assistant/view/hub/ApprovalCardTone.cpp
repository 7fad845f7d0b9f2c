// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApprovalCardTone.h"

#include "assistant/view/conversation/AssistantApprovalCardText.h"

namespace qm {

QuillmarshStatusTone approvalCardTone(const AssistantToolProposal& proposal)
{
    // The card's look is worked out once, with its texts; the tone does not
    // depend on whether technical names are shown.
    switch (AssistantApprovalCardText::of(proposal, false).tone) {
    case AssistantApprovalCardText::Tone::success: return QuillmarshStatusTone::Success;
    case AssistantApprovalCardText::Tone::danger: return QuillmarshStatusTone::Danger;
    case AssistantApprovalCardText::Tone::information: break;
    }
    return QuillmarshStatusTone::Information;
}

} // namespace qm
