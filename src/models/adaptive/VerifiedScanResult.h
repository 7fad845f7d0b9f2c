// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveSetupPlan.h"
#include "models/adaptive/MacHardwareSnapshot.h"

#include <QSet>
#include <QString>

#include <optional>

namespace qm {

// The catalog models a verified scan found installed (verified on disk) and
// adoptable (complete verified copies elsewhere on disk). Never both.
struct VerifiedModelInventory {
    AdaptiveModelIDs installedModelIDs;
    AdaptiveModelIDs adoptableModelIDs;

    bool operator==(const VerifiedModelInventory&) const = default;
};

// One verified scan of this computer: hardware, plan and what is on disk.
struct VerifiedScanResult {
    MacHardwareSnapshot hardware;
    AdaptiveSetupPlan plan;
    AdaptiveModelIDs installedModelIDs;
    AdaptiveModelIDs adoptableModelIDs;
    bool isNemotronVerified = false;
    std::optional<QString> nemotronVerifiedDirectory;
    QSet<QString> verifiedQwenRepositories;
    bool isQwenRuntimeVerified = false;
};

// The hardware and plan of the blocking scan.
struct HardwareAndPlan {
    MacHardwareSnapshot hardware;
    AdaptiveSetupPlan plan;
};

} // namespace qm
