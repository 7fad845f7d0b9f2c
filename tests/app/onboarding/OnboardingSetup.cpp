// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnboardingSetup.h"

namespace qm::test {

// Builds the plan by hand, naming a language model whose runtime is refused, so its row carries a
// problem.
AdaptiveSetupPlan linuxPlan(const MacHardwareSnapshot& hardware)
{
    // The reason is English text, translated only when shown.
    const RefusingAvailability noLanguageModel(AdaptiveModelRuntime::mlx, languageModelReason);
    return handPlan(hardware, AdaptiveModelID::systemSpeech, AdaptiveModelID::gemma4E2B4Bit, std::nullopt,
                    noLanguageModel, {AdaptiveModelID::systemSpeech});
}

} // namespace qm::test
