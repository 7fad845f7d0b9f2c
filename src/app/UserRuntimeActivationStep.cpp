/*
 * Converts activation steps to names and back. `rawValue` holds the only table of spellings, and
 * the reverse lookup searches the list of all steps through it, so the two directions cannot drift
 * apart.
 */
#include "app/UserRuntimeActivationStep.h"

namespace qm {

QString rawValue(UserRuntimeActivationStep step)
{
    // There is no default case, which lets a compiler warn when a new step has no name here.
    switch (step) {
    case UserRuntimeActivationStep::sweepTemporaryFiles: return QStringLiteral("sweepTemporaryFiles");
    case UserRuntimeActivationStep::installCrashReporter: return QStringLiteral("installCrashReporter");
    case UserRuntimeActivationStep::activateUpdater: return QStringLiteral("activateUpdater");
    case UserRuntimeActivationStep::startResourcePressureMonitor: return QStringLiteral("startResourcePressureMonitor");
    case UserRuntimeActivationStep::recordLaunchTelemetry: return QStringLiteral("recordLaunchTelemetry");
    case UserRuntimeActivationStep::attachDictation: return QStringLiteral("attachDictation");
    case UserRuntimeActivationStep::startDictation: return QStringLiteral("startDictation");
    case UserRuntimeActivationStep::attachListening: return QStringLiteral("attachListening");
    case UserRuntimeActivationStep::registerListeningHotkey: return QStringLiteral("registerListeningHotkey");
    case UserRuntimeActivationStep::registerAskHotkey: return QStringLiteral("registerAskHotkey");
    case UserRuntimeActivationStep::attachLiveCaptions: return QStringLiteral("attachLiveCaptions");
    case UserRuntimeActivationStep::registerLiveCaptionsHotkey: return QStringLiteral("registerLiveCaptionsHotkey");
    case UserRuntimeActivationStep::installFeatureMenu: return QStringLiteral("installFeatureMenu");
    case UserRuntimeActivationStep::prepareSpeechAndBackgroundServices:
        return QStringLiteral("prepareSpeechAndBackgroundServices");
    case UserRuntimeActivationStep::startBrowserWatcher: return QStringLiteral("startBrowserWatcher");
    case UserRuntimeActivationStep::applyVoicePreference: return QStringLiteral("applyVoicePreference");
    case UserRuntimeActivationStep::prewarmFastSpeech: return QStringLiteral("prewarmFastSpeech");
    }
    // Reached only by a value that matches no case above, such as a bad cast; it yields a null
    // string.
    return {};
}

std::optional<UserRuntimeActivationStep> userRuntimeActivationStepFromRaw(const QString& raw)
{
    // The match is exact and case-sensitive: "attachDictation" is found, "AttachDictation" gives
    // `nullopt`. A step left out of the list would have a name but could not be read back from it.
    for (const auto step : allUserRuntimeActivationSteps) {
        if (rawValue(step) == raw)
            return step;
    }
    return std::nullopt;
}

} // namespace qm
