// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// Wires the assistant's agent area into the context: the prompt building
// that quick answers use, and the tools with their action log (the process's
// one log, at its default folder). Called after wireAssistant.
void wireAssistantAgent(AppContext& context);

} // namespace qm
