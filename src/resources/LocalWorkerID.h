// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>

namespace qm {

// A worker's identity. Engines use fixed ids, so the same id always names the
// same worker. Encodes to JSON as the bare string.
struct LocalWorkerID {
    QString rawValue;

    LocalWorkerID() = default;
    LocalWorkerID(QString raw) : rawValue(std::move(raw)) {}
    LocalWorkerID(const char* raw) : rawValue(QString::fromUtf8(raw)) {}

    friend bool operator==(const LocalWorkerID&, const LocalWorkerID&) = default;
    // Plain text ordering: snapshots list workers in it and eviction breaks ties by it.
    friend bool operator<(const LocalWorkerID& a, const LocalWorkerID& b) { return a.rawValue < b.rawValue; }
};

inline size_t qHash(const LocalWorkerID& id, size_t seed = 0)
{
    return qHash(id.rawValue, seed);
}

} // namespace qm

template <>
struct std::hash<qm::LocalWorkerID> {
    size_t operator()(const qm::LocalWorkerID& id) const noexcept { return qHash(id.rawValue); }
};
