// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/TranslationModule.h"

namespace qm {

struct AppContext;
struct LlmModule;

// Puts the translation engine over the in-process model: its generation and
// its loads go through `llm.engine` on the main thread. Makes the live
// translation client the current one, and dictation's translate step, and
// puts the translation job controller in the jobs role.
TranslationModule wireTranslation(AppContext& context, const LlmModule& llm);

} // namespace qm
