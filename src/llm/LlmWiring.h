// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmModule.h"

namespace qm {

struct AppContext;
struct ModelsModule;
struct ResourcesModule;

// Makes the one language-model engine over llama.cpp, on the main thread, and
// puts it in `context.languageModel`; makes the one meeting assistant over it.
LlmModule wireLlm(AppContext& context, const ResourcesModule& resources, const ModelsModule& models);

} // namespace qm
