// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolProposal.h"

#include <QString>

#include <optional>

namespace qm {

// The user turn an approved attachment action sends: a summary of the
// attachment, or its translation into the proposal's language ("English"
// when it names none). None for every other kind of proposal.
std::optional<QString> attachmentJobPrompt(const AssistantToolProposal& proposal, const QString& attachmentName);

} // namespace qm
