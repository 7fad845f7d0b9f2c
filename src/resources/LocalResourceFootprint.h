// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>

#include <cstdint>

namespace qm {

// What a worker costs, in bytes.
struct LocalResourceFootprint {
    std::uint64_t residentBytes = 0;      // unified memory the loaded model holds in this process
    std::uint64_t loadPeakBytes = 0;      // unified memory needed at the peak of loading
    std::uint64_t metalBytes = 0;         // GPU memory the loaded model holds
    std::uint64_t childProcessBytes = 0;  // memory a child process holds; counted as unified memory

    // residentBytes + childProcessBytes, saturating.
    std::uint64_t unifiedBytes() const;
    // What a load reserves in unified memory: the larger of the load peak and
    // the resident plus child-process bytes.
    std::uint64_t loadReservationBytes() const;

    friend bool operator==(const LocalResourceFootprint&, const LocalResourceFootprint&) = default;

    QJsonObject toJson() const;
    // Throws json::JsonError when a key is missing or not an unsigned integer.
    static LocalResourceFootprint fromJson(const QJsonObject& object);
};

} // namespace qm
