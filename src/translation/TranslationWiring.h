// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/TranslationModule.h"

namespace qm {

struct AppContext;
struct DocumentsModule;
struct LlmModule;

// Makes the translation area's objects over the in-process model: the
// engine's generation and its loads go through `llm.engine` on the main
// thread. Their live translation client becomes the current one, and they
// fill dictation's translate step, dubbing's subtitle batches and the jobs
// role (the job controller, which the context shares). The jobs read their
// source files through the documents' reader, and report to the product
// health the context holds when they are wired, so the health area is wired
// first. The module carries the objects: they live as long as it is kept.
// Main thread.
[[nodiscard]] TranslationModule wireTranslation(AppContext& context, const LlmModule& llm,
                                                const DocumentsModule& documents);

} // namespace qm
