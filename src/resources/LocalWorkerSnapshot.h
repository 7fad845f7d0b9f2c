// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalCapability.h"
#include "resources/LocalResourceFootprint.h"
#include "resources/LocalWorkerID.h"
#include "resources/LocalWorkerOwnership.h"
#include "resources/LocalWorkerPhase.h"
#include "resources/LocalWorkerRetention.h"

#include <QJsonObject>

#include <cstdint>

namespace qm {

// One worker as observers see it.
struct LocalWorkerSnapshot {
    LocalWorkerID id;
    LocalCapability capability = LocalCapability::speech;
    LocalWorkerOwnership ownership = LocalWorkerOwnership::inProcess;
    LocalWorkerRetention retention = LocalWorkerRetention::evictable;
    LocalResourceFootprint footprint;
    LocalWorkerPhase phase = LocalWorkerPhase::registered;
    bool isResident = false;
    bool isPinned = false;       // pinned, or kept for the session by its retention
    qint64 activeUseCount = 0;   // waiting plus working uses
    std::uint64_t lastUsed = 0;  // logical-clock stamp

    friend bool operator==(const LocalWorkerSnapshot&, const LocalWorkerSnapshot&) = default;

    // The first that applies: unloading, reserving (a load is pending), working,
    // waiting for compute, ready (resident), registered.
    static LocalWorkerPhase phaseFor(bool isUnloading, bool isLoading, qint64 workingUses, qint64 waitingUses,
                                     bool isResident);

    QJsonObject toJson() const;
    static LocalWorkerSnapshot fromJson(const QJsonObject& object);
};

} // namespace qm
