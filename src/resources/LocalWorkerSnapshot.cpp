// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalWorkerSnapshot.h"

#include "base/JsonFields.h"
#include "resources/ResourceArithmetic.h"

namespace qm {

using namespace resources;
using namespace json;

// Picks a worker's phase from its state and converts the worker record to and from JSON.
// `phaseFor` tests its inputs in a fixed order, so a load or unload under way hides uses and
// residency: with `isLoading` set and two working uses, the result is reserving. The JSON carries
// the phase as stored, and `fromJson` takes it as read, without deriving it again or comparing it
// with the other fields.
LocalWorkerPhase LocalWorkerSnapshot::phaseFor(bool isUnloading, bool isLoading, qint64 workingUses,
                                               qint64 waitingUses, bool isResident)
{
    if (isUnloading)
        return LocalWorkerPhase::unloading;
    if (isLoading)
        return LocalWorkerPhase::reserving;
    if (workingUses > 0)
        return LocalWorkerPhase::working;
    if (waitingUses > 0)
        return LocalWorkerPhase::waitingForCompute;
    return isResident ? LocalWorkerPhase::ready : LocalWorkerPhase::registered;
}

QJsonObject LocalWorkerSnapshot::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id.rawValue},
        {QStringLiteral("capability"), rawValue(capability)},
        {QStringLiteral("ownership"), rawValue(ownership)},
        {QStringLiteral("retention"), rawValue(retention)},
        {QStringLiteral("footprint"), footprint.toJson()},
        {QStringLiteral("phase"), rawValue(phase)},
        {QStringLiteral("isResident"), isResident},
        {QStringLiteral("isPinned"), isPinned},
        {QStringLiteral("activeUseCount"), activeUseCount},
        {QStringLiteral("lastUsed"), bytesToJson(lastUsed)},
    };
}

// Needs every key that `toJson` writes, so a field added to one must be added to the other.
LocalWorkerSnapshot LocalWorkerSnapshot::fromJson(const QJsonObject& object)
{
    LocalWorkerSnapshot snapshot;
    snapshot.id = LocalWorkerID(requireString(object, "id"));
    snapshot.capability = requireEnum(object, "capability", localCapabilityFromRawValue);
    snapshot.ownership = requireEnum(object, "ownership", localWorkerOwnershipFromRawValue);
    snapshot.retention = requireEnum(object, "retention", localWorkerRetentionFromRawValue);
    snapshot.footprint = LocalResourceFootprint::fromJson(requireObject(object, "footprint"));
    snapshot.phase = requireEnum(object, "phase", localWorkerPhaseFromRawValue);
    snapshot.isResident = requireBool(object, "isResident");
    snapshot.isPinned = requireBool(object, "isPinned");
    snapshot.activeUseCount = requireInt(object, "activeUseCount");
    // A logical stamp rather than a byte amount; the byte helpers serve here because they carry
    // the unsigned 64-bit range.
    snapshot.lastUsed = requireBytes(object, "lastUsed");
    return snapshot;
}

} // namespace qm
