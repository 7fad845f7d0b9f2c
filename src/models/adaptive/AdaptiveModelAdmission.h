// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveAdmissionFailure.h"
#include "models/adaptive/AdaptiveModelSpec.h"

#include <QJsonObject>

#include <optional>
#include <vector>

namespace qm {

class AdaptiveEngineAvailability;

// Free disk every download asks for beyond the model's own bytes.
inline constexpr qint64 diskHeadroomBytes = 10'737'418'240; // 10 GiB

// Whether one catalog model can be installed and run here, and what it misses.
struct AdaptiveModelAdmission {
    AdaptiveModelID modelID = AdaptiveModelID::whisperSmall216MB;
    qint64 requiredFreeDiskBytes = 0; // headroom included; 0 for a model that needs no disk
    std::vector<AdaptiveAdmissionFailure> failures;

    bool isAdmitted() const { return failures.empty(); }
    // Why the model's engine cannot run on this computer at all (the key of
    // an interface string); none when only memory, disk or nothing refused it.
    std::optional<QString> engineUnavailableReason() const;
    bool operator==(const AdaptiveModelAdmission&) const = default;
    QJsonObject toJson() const;
};

// A catalog model with its admission.
struct AdaptiveModelDecision {
    AdaptiveModelSpec model;
    AdaptiveModelAdmission admission;

    bool isAdmitted() const { return admission.isAdmitted(); }
    bool operator==(const AdaptiveModelDecision&) const = default;
    QJsonObject toJson() const;
};

// Whether a set of models fits on the disk together.
struct AdaptivePlanDiskAdmission {
    qint64 requiredFreeDiskBytes = 0;
    qint64 availableFreeDiskBytes = 0;

    bool fits() const { return availableFreeDiskBytes >= requiredFreeDiskBytes; }
    bool operator==(const AdaptivePlanDiskAdmission&) const = default;
    QJsonObject toJson() const;
};

// Admission checks: pure functions of their inputs; any thread.
AdaptiveModelAdmission admitModel(const AdaptiveModelSpec& model, const MacHardwareSnapshot& hardware,
                                  bool isInstalled, const AdaptiveEngineAvailability& availability);
std::vector<AdaptiveModelDecision> adaptiveDecisions(const std::vector<AdaptiveModelID>& ids,
                                                     const MacHardwareSnapshot& hardware,
                                                     const AdaptiveModelIDs& installed,
                                                     const AdaptiveEngineAvailability& availability);
std::optional<AdaptiveModelDecision> admittedDecision(AdaptiveModelID id, const MacHardwareSnapshot& hardware,
                                                      const AdaptiveModelIDs& installed,
                                                      const AdaptiveEngineAvailability& availability);
// Counts only admitted decisions that still download, plus the headroom once
// for the whole set, also when nothing downloads.
AdaptivePlanDiskAdmission planDiskAdmission(const std::vector<AdaptiveModelDecision>& decisions,
                                            const MacHardwareSnapshot& hardware, const AdaptiveModelIDs& installed);

} // namespace qm
