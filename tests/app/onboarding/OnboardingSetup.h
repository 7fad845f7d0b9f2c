// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeDictationPermissions.h"
#include "OnboardingContext.h"
#include "models/adaptive/SetupHarness.h"

#include <memory>

namespace qm::test {

// The flow's inputs: a setup controller over fake dependencies and in-memory
// settings, and fake permissions.
struct OnboardingSetup {
    explicit OnboardingSetup(AdaptiveSetupController::Options options = {}) : setup(std::move(options)) {}

    OnboardingContext context()
    {
        OnboardingContext context;
        context.settings = setup.settings.get();
        context.adaptive = setup.controller.get();
        context.permissions = &permissions;
        return context;
    }
    UserDefaults& defaults() { return setup.defaults; }
    AdaptiveSetupController& controller() { return *setup.controller; }

    SetupHarness setup;
    FakeDictationPermissions permissions;
};

// The plan this computer gets on Linux: the system recogniser, installed; the
// language model refused with its reason; no voice.
AdaptiveSetupPlan linuxPlan(const MacHardwareSnapshot& hardware);
inline const QString languageModelReason = QStringLiteral("This local AI model is not available on this platform.");

} // namespace qm::test
