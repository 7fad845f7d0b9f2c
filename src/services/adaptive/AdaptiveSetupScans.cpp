// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/AdaptiveSetupScans.h"

#include "base/CancellationError.h"
#include "models/adaptive/LinuxEngineAvailability.h"
#include "models/adaptive/AdaptiveModelsOnDisk.h"
#include "models/adaptive/AdaptiveSetupReadings.h"
#include "services/adaptive/VerifiedModelInventoryScan.h"

#include <future>

namespace qm {

namespace {

// Collects what is verified on disk, the runtime state and the hardware, then derives a setup plan
// from them. Both scans end in planFor(), so they plan by the same engine rules; they differ in
// which models count as present. The shorter scan runs on the calling thread alone, while the
// verified one adds a second thread for the speech packs and can be cancelled.
AdaptiveSetupPlan planFor(const MacHardwareSnapshot& hardware, const AdaptiveModelIDs& present,
                          bool isRuntimeVerified, AdaptiveSetupReadings& readings)
{
    const LinuxEngineAvailability availability(readings.engineFacts());
    return planForHardware(hardware, present, isRuntimeVerified, false, availability);
}

} // namespace

HardwareAndPlan scanAndPlanFromDisk(const QString& voiceID, AdaptiveSetupReadings& readings)
{
    const AdaptiveModelIDs installed = verifiedInstalledModelIDs(voiceID, readings);
    const bool isRuntimeVerified = readings.isQwenRuntimeVerified();
    MacHardwareSnapshot hardware = readings.scanHardware();
    // The plan is made before the hardware is moved into the result, since planFor() reads it.
    AdaptiveSetupPlan plan = planFor(hardware, installed, isRuntimeVerified, readings);
    return {std::move(hardware), std::move(plan)};
}

VerifiedScanResult runVerifiedScan(const QString& voiceID, const RegionalModelCatalog& catalog,
                                   AdaptiveSetupReadings& readings, std::stop_token token)
{
    // std::launch::async starts the lookup now; a deferred one would run only at get(), after the
    // inventory. The catalog is captured by reference and must outlive the task, while the token
    // is copied.
    std::future<QSet<QString>> qwenRepositories =
        std::async(std::launch::async, [&catalog, token] { return verifiedQwenPackRepositories(catalog, token); });
    VerifiedModelInventory inventory;
    try {
        inventory = verifiedModelInventory(voiceID, catalog, readings, token);
    } catch (...) {
        // The packs' lookup reads the same catalog: it ends before the error
        // leaves, whatever its own outcome.
        qwenRepositories.wait();
        throw;
    }
    VerifiedScanResult result;
    // get() waits for the packs and rethrows an error from their thread here.
    result.verifiedQwenRepositories = qwenRepositories.get();
    result.nemotronVerifiedDirectory = readings.nemotronVerifiedDirectory();
    result.isNemotronVerified = result.nemotronVerifiedDirectory.has_value();
    throwIfCancelled(token);
    result.isQwenRuntimeVerified = readings.isQwenRuntimeVerified();
    result.hardware = readings.scanHardware();
    // Copied, not moved, because the result still reports the two sets apart: with A installed and
    // B adoptable, the plan sees A and B, while each set keeps its own model.
    AdaptiveModelIDs present = inventory.installedModelIDs;
    present.insert(inventory.adoptableModelIDs.begin(), inventory.adoptableModelIDs.end());
    result.plan = planFor(result.hardware, present, result.isQwenRuntimeVerified, readings);
    result.installedModelIDs = std::move(inventory.installedModelIDs);
    result.adoptableModelIDs = std::move(inventory.adoptableModelIDs);
    return result;
}

} // namespace qm
