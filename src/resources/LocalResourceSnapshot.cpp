// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalResourceSnapshot.h"

#include "base/JsonFields.h"
#include "resources/ResourceArithmetic.h"

#include <QJsonArray>

#include <algorithm>

namespace qm {

using namespace resources;
using namespace json;

namespace {

// Sums up a snapshot's workers per capability and converts the whole snapshot to and from JSON.
// `capabilities` groups the workers and passes each non-empty group, along with the snapshot, to
// `capabilityPhase`, which returns the first phase that fits: work under way outranks the budget
// check, which outranks residency, which outranks system pressure. The budget and environment are
// shared by the groups, so one overrun can show as needsMemory on several idle capabilities at
// once. The summaries are computed afresh on each call and are not part of the JSON.
LocalCapabilityPhase capabilityPhase(const std::vector<const LocalWorkerSnapshot*>& workers,
                                     const LocalResourceSnapshot& snapshot)
{
    const auto any = [&](auto predicate) { return std::any_of(workers.begin(), workers.end(), predicate); };
    const auto inPhase = [&](LocalWorkerPhase phase) {
        return any([phase](const LocalWorkerSnapshot* w) { return w->phase == phase; });
    };
    if (inPhase(LocalWorkerPhase::working))
        return LocalCapabilityPhase::working;
    if (inPhase(LocalWorkerPhase::waitingForCompute))
        return LocalCapabilityPhase::waiting;
    if (inPhase(LocalWorkerPhase::reserving) || inPhase(LocalWorkerPhase::unloading))
        return LocalCapabilityPhase::preparing;
    // Tested before residency, so a capability whose model is loaded but idle reports needsMemory,
    // not ready, while the snapshot is over budget.
    if (snapshot.isOverBudget())
        return LocalCapabilityPhase::needsMemory;
    const bool anyResident = any([](const LocalWorkerSnapshot* w) { return w->isResident; });
    if (anyResident)
        return LocalCapabilityPhase::ready;
    // Reached only when no worker of the group is resident. The `>=` relies on the pressure levels
    // being declared from mild to severe.
    const bool heldBack = snapshot.environment.pressure >= LocalResourcePressure::serious
                          || snapshot.environment.lowPowerMode;
    return heldBack ? LocalCapabilityPhase::pausedForSystem : LocalCapabilityPhase::notReady;
}

} // namespace

// Exactly filling the budget is still within it: 6 GiB resident plus 2 GiB reserved fits a budget
// of 8 GiB, and one byte more does not. The saturating sum keeps a huge reservation from wrapping
// round to a small total that would seem to fit.
bool LocalResourceSnapshot::isOverBudget() const
{
    return saturatingAdd(residentUnifiedBytes, reservedLoadBytes) > budget.unifiedMemoryBytes
           || saturatingAdd(residentMetalBytes, reservedMetalBytes) > budget.metalBytes;
}

std::vector<LocalCapabilitySnapshot> LocalResourceSnapshot::capabilities() const
{
    std::vector<LocalCapabilitySnapshot> summaries;
    for (const LocalCapability capability : allLocalCapabilities) {
        // Borrowed pointers into `workers`; they hold because the vector does not change during
        // this call.
        std::vector<const LocalWorkerSnapshot*> members;
        for (const LocalWorkerSnapshot& worker : workers) {
            if (worker.capability == capability)
                members.push_back(&worker);
        }
        if (members.empty())
            continue;
        LocalCapabilitySnapshot summary{capability, capabilityPhase(members, *this), 0, 0};
        for (const LocalWorkerSnapshot* worker : members) {
            summary.residentWorkerCount += worker->isResident ? 1 : 0;
            // Adds up uses, not workers: one worker with three uses contributes 3, so this figure
            // can exceed the number of workers.
            summary.activeWorkerCount += worker->activeUseCount;
        }
        summaries.push_back(summary);
    }
    return summaries;
}

QJsonObject LocalResourceSnapshot::toJson() const
{
    QJsonArray workerArray;
    for (const LocalWorkerSnapshot& worker : workers)
        workerArray.append(worker.toJson());
    return QJsonObject{
        {QStringLiteral("environment"), environment.toJson()},
        {QStringLiteral("budget"), budget.toJson()},
        {QStringLiteral("residentUnifiedBytes"), bytesToJson(residentUnifiedBytes)},
        {QStringLiteral("reservedLoadBytes"), bytesToJson(reservedLoadBytes)},
        {QStringLiteral("residentMetalBytes"), bytesToJson(residentMetalBytes)},
        {QStringLiteral("reservedMetalBytes"), bytesToJson(reservedMetalBytes)},
        {QStringLiteral("workers"), workerArray},
    };
}

// Every key is required, and the first bad one ends the read with an exception, so a half-filled
// snapshot never reaches the caller. Workers keep the order of the array; they are not sorted
// again here.
LocalResourceSnapshot LocalResourceSnapshot::fromJson(const QJsonObject& object)
{
    LocalResourceSnapshot snapshot;
    snapshot.environment = LocalResourceEnvironment::fromJson(requireObject(object, "environment"));
    snapshot.budget = LocalResourceBudget::fromJson(requireObject(object, "budget"));
    snapshot.residentUnifiedBytes = requireBytes(object, "residentUnifiedBytes");
    snapshot.reservedLoadBytes = requireBytes(object, "reservedLoadBytes");
    snapshot.residentMetalBytes = requireBytes(object, "residentMetalBytes");
    snapshot.reservedMetalBytes = requireBytes(object, "reservedMetalBytes");
    for (const QJsonValue& worker : requireArray(object, u"workers"_qs)) {
        if (!worker.isObject())
            throw json::JsonError("a worker is not an object");
        snapshot.workers.push_back(LocalWorkerSnapshot::fromJson(worker.toObject()));
    }
    return snapshot;
}

} // namespace qm
