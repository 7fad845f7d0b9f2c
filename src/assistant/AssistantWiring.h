// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAreas.h"
#include "assistant/AssistantModule.h"
#include "research/ResearchModule.h"

namespace qm {

struct AppContext;

// Wires the assistant area: makes its objects (the chat repository in the
// application's data folder and the one chat store over it and the research
// store of the research module wired before it), hands its tools the
// services they run over, built from the roles of `context` and what
// `areas` hold, and runs the repository's first listing at start on its own
// queue, so that working copies left behind are swept and answers an earlier
// run cut short read as interrupted. The tools' services wait for the
// application's launch to bind them.
AssistantModule wireAssistant(AppContext& context, const AssistantAreas& areas);

} // namespace qm
