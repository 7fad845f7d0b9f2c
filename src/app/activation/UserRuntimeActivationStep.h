// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace qm {

// The named steps of the runtime activation. The declaration order is the run
// order, and `allUserRuntimeActivationSteps` lists them in that order.
enum class UserRuntimeActivationStep {
    // No case sets a value, so they run from 0 here to 16 at `prewarmFastSpeech`. Inserting a case
    // shifts the value of each one after it, and the name table in the .cpp has to gain its entry
    // at the same position.
    sweepTemporaryFiles,
    installCrashReporter,
    activateUpdater,
    startResourcePressureMonitor,
    recordLaunchTelemetry,
    attachDictation,
    startDictation,
    attachListening,
    registerListeningHotkey,
    registerAskHotkey,
    attachLiveCaptions,
    registerLiveCaptionsHotkey,
    installFeatureMenu,
    prepareSpeechAndBackgroundServices,
    startBrowserWatcher,
    applyVoicePreference,
    prewarmFastSpeech,
};

// The size is written by hand. An eighteenth entry fails to compile, but a forgotten one compiles:
// the last element is then zero-filled, which reads as a second `sweepTemporaryFiles`.
inline constexpr std::array<UserRuntimeActivationStep, 17> allUserRuntimeActivationSteps{
    UserRuntimeActivationStep::sweepTemporaryFiles,
    UserRuntimeActivationStep::installCrashReporter,
    UserRuntimeActivationStep::activateUpdater,
    UserRuntimeActivationStep::startResourcePressureMonitor,
    UserRuntimeActivationStep::recordLaunchTelemetry,
    UserRuntimeActivationStep::attachDictation,
    UserRuntimeActivationStep::startDictation,
    UserRuntimeActivationStep::attachListening,
    UserRuntimeActivationStep::registerListeningHotkey,
    UserRuntimeActivationStep::registerAskHotkey,
    UserRuntimeActivationStep::attachLiveCaptions,
    UserRuntimeActivationStep::registerLiveCaptionsHotkey,
    UserRuntimeActivationStep::installFeatureMenu,
    UserRuntimeActivationStep::prepareSpeechAndBackgroundServices,
    UserRuntimeActivationStep::startBrowserWatcher,
    UserRuntimeActivationStep::applyVoicePreference,
    UserRuntimeActivationStep::prewarmFastSpeech,
};

// The case name ("sweepTemporaryFiles" ...), used in logs and by observers.
QString rawValue(UserRuntimeActivationStep step);
// Searches the same table that `rawValue` reads. The result is optional because value 0 is a real
// step and cannot stand for "no such name".
std::optional<UserRuntimeActivationStep> userRuntimeActivationStepFromRaw(const QString& raw);

} // namespace qm
