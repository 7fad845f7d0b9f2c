// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmModule.h"

#include <memory>

namespace qm {

struct AppContext;
class LlmRuntime;
struct LibraryModule;
struct ModelsModule;
struct ResourcesModule;

// Makes the one language-model engine over llama.cpp, on the main thread, and
// puts it in `context.languageModel`; the quick answers work over it, the
// library's search and the context's prompt building; makes the one meeting
// assistant over it.
// The model runtime and the pack files the engine is built over; empty:
// llama.cpp and the verified packs of the models root, in one engine kept for
// the whole process. With a runtime given (an application test) the engine is
// a new one over it and those files. Without one, a build with the test
// switches answers from a reply script when QUILLMARSH_TEST_LLM_SCRIPT names
// one (ScriptedReplyChoice).
struct LlmWiringOverrides {
    std::shared_ptr<LlmRuntime> runtime;
    std::function<std::optional<QString>(const LanguageModelPack&)> installedFile;
};

LlmModule wireLlm(AppContext& context, const ResourcesModule& resources, const ModelsModule& models,
                  const LibraryModule& library, const LlmWiringOverrides& overrides = {});

} // namespace qm
