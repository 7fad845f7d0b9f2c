// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
    // The shape the generated text must keep, in llama.cpp's grammar notation
    // (GBNF, its rule "root" first); empty leaves the text free.
    std::string grammar;
};

} // namespace qm
