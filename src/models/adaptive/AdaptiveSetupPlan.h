// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveSetupPlanSettings.h"
#include "models/adaptive/AdaptiveHardwareTier.h"
#include "models/adaptive/AdaptiveModelAdmission.h"

#include <QJsonObject>

#include <optional>
#include <vector>

namespace qm {

// One model per role for one hardware snapshot, each admitted as far as the
// computer allows, and together fitting on the disk.
struct AdaptiveSetupPlan {
    static constexpr int currentSchemaVersion = 7;

    int schemaVersion = currentSchemaVersion;
    AdaptiveHardwareTier tier = AdaptiveHardwareTier::edge8;
    QString hardwareFingerprint;
    AdaptiveModelDecision whisperModel;
    AdaptiveModelDecision languageModel;
    std::optional<AdaptiveModelDecision> textToSpeechModel;
    std::optional<AdaptiveModelDecision> fallbackTextToSpeechModel;
    int contextTokens = 0;
    AdaptivePlanDiskAdmission diskAdmission;

    bool operator==(const AdaptiveSetupPlan&) const = default;

    // Speech, language model, then the voice and the fallback voice when present.
    std::vector<AdaptiveModelDecision> allDecisions() const;
    std::vector<AdaptiveModelDecision> admittedDecisions() const;
    // The ids of the decisions admitted as already on this computer.
    AdaptiveModelIDs modelsAlreadyOnDisk() const;
    // What the settings store writes of this plan.
    AdaptiveSetupPlanSettings settings() const;
    QJsonObject toJson() const;
};

// The plan for a snapshot: pure; never fails. `keepFallbackVoiceOut` is false
// for every caller of the setup controller.
AdaptiveSetupPlan planForHardware(const MacHardwareSnapshot& hardware, const AdaptiveModelIDs& installed,
                                  bool isSpeechRuntimeVerified, bool keepFallbackVoiceOut,
                                  const AdaptiveEngineAvailability& availability);

} // namespace qm
