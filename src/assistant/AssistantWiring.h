// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantModule.h"
#include "research/ResearchModule.h"

namespace qm {

struct AppContext;

// Wires the assistant area: makes its objects (the chat repository in the
// application's data folder and the one chat store over it and the research
// store of the research module wired before it), and runs the repository's first listing at start on
// its own queue, so that working copies left behind are swept and answers an
// earlier run cut short read as interrupted.
AssistantModule wireAssistant(AppContext& context, const ResearchModule& research);

} // namespace qm
