// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/models/RealModelCache.h"

namespace qm::test {

// A real chat model in GGUF form for the language-model tests. The hub serves
// none of the application's pinned GGUF files here, so the tests take
// SmolLM2's published weights (checked against the hub's digests) and turn
// them into GGUF once, in the cache: the small model in half precision, the
// large one quantized to Q4_K_M as the application's models are.
// `description` says which model the tests run.
struct RealLanguageModel {
    RealModelFetch fetch;
    QString description;
};

enum class RealLanguageModelSize { small, large };

RealLanguageModel realLanguageModel(RealLanguageModelSize size);

} // namespace qm::test
