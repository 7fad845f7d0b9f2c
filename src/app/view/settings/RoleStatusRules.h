// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RoleEngineReadings.h"
#include "RoleStatus.h"
#include "core/settings/AdaptiveModelRole.h"

#include <QString>

#include <optional>

namespace qm {

class AdaptiveEngineAvailability;
class AdaptiveSetupController;
class AppSettings;
struct AdaptiveModelSpec;

// What besides the settings and the controller the statuses depend on.
struct RoleStatusInputs {
    const AdaptiveSetupController* adaptive = nullptr; // none: no plan, no verified scan
    RoleEngineReadings engines;
    const AdaptiveEngineAvailability* availability = nullptr; // none: every engine runs
    std::optional<QString> liveSpeechUnavailable; // why the streaming recogniser cannot run here
};

// What the streaming recogniser's download brings, as its card and the
// picker both give it (no pins of it are bundled for this platform).
inline constexpr qint64 nemotronDownloadBytes = 663'806'949;

// The version of the neural voice's terms that must have been accepted.
inline constexpr const char* voiceTermsVersion = "openrail-m-2022-08-18";
// Accepted only when the stored version equals the current one exactly.
bool voiceTermsAccepted(const AppSettings& settings);

// Whether the user chose the role's model by hand ("adaptiveSetup.manual…").
bool isManualChoice(AdaptiveModelRole role, const AppSettings& settings);
// The adaptive plan's model for the role, pending or not; none without a
// plan or a decision for the role.
std::optional<AdaptiveModelSpec> plannedModel(AdaptiveModelRole role, const AdaptiveSetupController* adaptive);

// The plan's model for the role while setup is still pending and the user
// has not chosen the role's model by hand; none otherwise.
std::optional<AdaptiveModelSpec> pendingRecommendation(AdaptiveModelRole role, const AppSettings& settings,
                                                       const AdaptiveSetupController* adaptive);

// The catalogue value of the engine that serves the role now, as the engine
// settings select it, whether or not a choice was ever written: a role the
// first run pinned without naming a model still marks the row that runs. For
// speech that is the system recogniser while the selected Whisper model is not
// on this computer and the system engine stands in for it. Main thread.
QString valueInUse(AdaptiveModelRole role, const AppSettings& settings, const RoleStatusInputs& inputs);

// The facts behind a role's card. Main thread; reads only.
RoleStatus roleStatus(AdaptiveModelRole role, const AppSettings& settings, const RoleStatusInputs& inputs);

// The neural voice's name line with the chosen voice, such as
// "Instant neural voice · Female 1".
QString supertonicVoiceTitle(const AppSettings& settings);

} // namespace qm
