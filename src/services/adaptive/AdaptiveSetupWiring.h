// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace qm {

class AdaptiveSetupController;
struct AppContext;
class LanguageModelControl;

// Creates the process-wide adaptive setup controller once, over the live
// dependencies and reporting, and hands it to the application as its
// adaptive-setup role, to the transcription service as its setup inventory
// and to the read-aloud router as its hooks. Main thread.
AdaptiveSetupController& wireAdaptiveSetup(AppContext& context);

// Hands the setup the language-model engine, which is wired after this area;
// the setup's language-model step prepares the model through it. Main thread.
void setAdaptiveSetupLanguageModel(const std::shared_ptr<LanguageModelControl>& engine);

} // namespace qm
