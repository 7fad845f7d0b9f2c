// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/VerifiedScanResult.h"

#include <QString>

#include <stop_token>

namespace qm {

class AdaptiveSetupReadings;
class RegionalModelCatalog;

// The blocking scan: the catalog models verified on disk (the local voice
// `voiceID`), the speech server's runtime, this computer's hardware, and the
// plan for them with the engines this build runs here. Throws when the
// hardware cannot be read.
HardwareAndPlan scanAndPlanFromDisk(const QString& voiceID, AdaptiveSetupReadings& readings);

// The verified scan: the inventory of installed and adoptable models and the
// speech server's verified packs (the two looked up at once, on two
// threads), the streaming speech model's folder, the runtime, the hardware,
// and the plan counting installed and adoptable models as present. Throws
// CancellationError once `token` stops (the inventory checks before every
// model, and the scan again after the streaming model), the inventory's or the
// packs' error (after both lookups have ended), or the hardware scan's.
// Blocking: call it from a worker thread.
VerifiedScanResult runVerifiedScan(const QString& voiceID, const RegionalModelCatalog& catalog,
                                   AdaptiveSetupReadings& readings, std::stop_token token);

} // namespace qm
