// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
struct AssistantModule;

// Wires the assistant's agent area into the context: the prompt building
// that quick answers use, and the tools over the services `assistant` holds
// with their action log (the process's one log, at its default folder).
// Called after wireAssistant.
void wireAssistantAgent(AppContext& context, const AssistantModule& assistant);

} // namespace qm
