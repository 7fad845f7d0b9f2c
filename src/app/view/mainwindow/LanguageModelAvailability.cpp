// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageModelAvailability.h"

#include "MainWindowEnvironment.h"
#include "core/roles/AdaptiveSetupControl.h"

namespace qm {

// Reads the reason from the adaptive setup's current state, and gives an empty string when the
// environment has no setup.
QString languageModelUnavailableKey(const MainWindowEnvironment& env)
{
    return env.adaptiveSetup ? env.adaptiveSetup->state().languageModelUnavailableReason : QString();
}

} // namespace qm
