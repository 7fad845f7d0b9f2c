// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace qm {

// What the runtime samples with. Temperature 0 is greedy; top-k 0, top-p 1 and
// min-p 0 leave those filters out; no penalties are applied.
struct LlmGenerationParameters {
    std::optional<int> maxTokens;
    float temperature = 0.6f;
    float topP = 1.0f;
    int topK = 0;
    float minP = 0.0f;
    std::uint32_t seed = 0xFFFFFFFFu; // llama.cpp's "pick one" value
};

} // namespace qm
