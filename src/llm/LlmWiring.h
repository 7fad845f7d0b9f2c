// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmModule.h"

namespace qm {

struct AppContext;
struct LibraryModule;
struct ModelsModule;
struct ResourcesModule;

// Makes the one language-model engine over llama.cpp, on the main thread, and
// puts it in `context.languageModel`; the quick answers work over it, the
// library's search and the context's prompt building; makes the one meeting
// assistant over it.
LlmModule wireLlm(AppContext& context, const ResourcesModule& resources, const ModelsModule& models,
                  const LibraryModule& library);

} // namespace qm
