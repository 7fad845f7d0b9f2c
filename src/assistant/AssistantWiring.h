// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantModule.h"

namespace qm {

struct AppContext;

// Wires the assistant area: makes its objects (the chat repository in the
// application's data folder and the one chat store over it and the research
// store wired before it), and runs the repository's first listing at start on
// its own queue, so that working copies left behind are swept and answers an
// earlier run cut short read as interrupted.
AssistantModule wireAssistant(AppContext& context);

} // namespace qm
