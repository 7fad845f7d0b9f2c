// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolProposal.h"
#include "ui/QuillmarshStatusTone.h"

namespace qm {

// The tone of the approval card over a pending proposal: by the agent's
// reach when it names one, else by what the proposal does. Reading locally
// is success, reaching the network or a remote engine danger, the rest
// information; reading an answer aloud is success.
QuillmarshStatusTone approvalCardTone(const AssistantToolProposal& proposal);

} // namespace qm
