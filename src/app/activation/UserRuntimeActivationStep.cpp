// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/activation/UserRuntimeActivationStep.h"

#include "base/EnumRawValues.h"

namespace qm {

namespace {
// Turns activation steps into their case names and back, with both directions reading this one
// table. The names stand in the enum's declaration order, so a step that moves there has to move
// here too.
constexpr std::array<const char*, 17> names{
    "sweepTemporaryFiles",
    "installCrashReporter",
    "activateUpdater",
    "startResourcePressureMonitor",
    "recordLaunchTelemetry",
    "attachDictation",
    "startDictation",
    "attachListening",
    "registerListeningHotkey",
    "registerAskHotkey",
    "attachLiveCaptions",
    "registerLiveCaptionsHotkey",
    "installFeatureMenu",
    "prepareSpeechAndBackgroundServices",
    "startBrowserWatcher",
    "applyVoicePreference",
    "prewarmFastSpeech",
};
// Compares counts only, 17 with 17: a step added to one list alone stops the build, two swapped
// names do not.
static_assert(names.size() == allUserRuntimeActivationSteps.size());
} // namespace

QString rawValue(UserRuntimeActivationStep step)
{
    return enumRawValue(step, names);
}

std::optional<UserRuntimeActivationStep> userRuntimeActivationStepFromRaw(const QString& raw)
{
    return enumFromRawValue<UserRuntimeActivationStep>(raw, names);
}

} // namespace qm
