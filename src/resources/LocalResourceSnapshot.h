// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalCapabilitySnapshot.h"
#include "resources/LocalResourceBudget.h"
#include "resources/LocalResourceEnvironment.h"
#include "resources/LocalWorkerSnapshot.h"

#include <QJsonObject>

#include <cstdint>
#include <vector>

namespace qm {

// The resource coordinator's whole state as observers see it.
struct LocalResourceSnapshot {
    LocalResourceEnvironment environment;
    LocalResourceBudget budget;
    std::uint64_t residentUnifiedBytes = 0;
    std::uint64_t reservedLoadBytes = 0;
    std::uint64_t residentMetalBytes = 0;
    std::uint64_t reservedMetalBytes = 0;
    std::vector<LocalWorkerSnapshot> workers; // sorted by id text, ascending

    friend bool operator==(const LocalResourceSnapshot&, const LocalResourceSnapshot&) = default;

    // One summary per capability that has workers, in the capabilities' declaration order.
    std::vector<LocalCapabilitySnapshot> capabilities() const;
    // Resident plus reserved bytes exceed the budget, in unified or GPU memory.
    bool isOverBudget() const;

    QJsonObject toJson() const;
    static LocalResourceSnapshot fromJson(const QJsonObject& object);
};

} // namespace qm
