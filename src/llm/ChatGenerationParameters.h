// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/ChatRequest.h"
#include "llm/LlmGenerationParameters.h"

namespace qm {

// The runtime's parameters for one chat generation: the engine's defaults
// with the caller's overrides, a token bound of at least 1 and a temperature
// of at least 0 (one that is not a number is 0), and the answer's grammar.
LlmGenerationParameters chatGenerationParameters(const ChatRequest& request);

} // namespace qm
