// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/ChatGenerationParameters.h"

#include <algorithm>
#include <cmath>

namespace qm {

LlmGenerationParameters chatGenerationParameters(const ChatRequest& request)
{
    LlmGenerationParameters parameters;
    if (request.maxTokens)
        parameters.maxTokens = std::max(*request.maxTokens, 1);
    if (request.temperature)
        parameters.temperature = std::isnan(*request.temperature) ? 0.0f : std::max(*request.temperature, 0.0f);
    parameters.grammar = request.grammar.toStdString();
    return parameters;
}

} // namespace qm
