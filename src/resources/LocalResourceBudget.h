// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>

#include <cstdint>

namespace qm {

struct LocalResourceEnvironment;

// The most that resident and reserved workers together may hold.
struct LocalResourceBudget {
    std::uint64_t unifiedMemoryBytes = 0;
    std::uint64_t metalBytes = 0;

    friend bool operator==(const LocalResourceBudget&, const LocalResourceBudget&) = default;

    QJsonObject toJson() const;
    static LocalResourceBudget fromJson(const QJsonObject& object);
};

// The budget for an environment, given the bytes already resident. Pure.
// A base share of the physical memory (three quarters from 8 GiB, half up to
// 2 GiB, all but 2 GiB between) is scaled by the pressure (and low-power mode),
// then capped by what the system can still hand out beyond a reserve. Without a
// GPU working set the GPU budget derives from the same base.
LocalResourceBudget computeBudget(const LocalResourceEnvironment& environment, std::uint64_t residentUnifiedBytes);

} // namespace qm
