// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalResourceFootprint.h"

#include "base/JsonFields.h"
#include "resources/ResourceArithmetic.h"

#include <algorithm>

namespace qm {

using namespace resources;
using namespace json;

// Derives the unified-memory cost of a worker from its four figures and converts them to and from
// JSON.
std::uint64_t LocalResourceFootprint::unifiedBytes() const
{
    return saturatingAdd(residentBytes, childProcessBytes);
}

std::uint64_t LocalResourceFootprint::loadReservationBytes() const
{
    // The peak may be given lower than what stays loaded: resident 4, child process 1 and peak 3
    // reserve 5, while peak 8 reserves 8.
    return std::max(loadPeakBytes, unifiedBytes());
}

QJsonObject LocalResourceFootprint::toJson() const
{
    return QJsonObject{
        {QStringLiteral("residentBytes"), bytesToJson(residentBytes)},
        {QStringLiteral("loadPeakBytes"), bytesToJson(loadPeakBytes)},
        {QStringLiteral("metalBytes"), bytesToJson(metalBytes)},
        {QStringLiteral("childProcessBytes"), bytesToJson(childProcessBytes)},
    };
}

LocalResourceFootprint LocalResourceFootprint::fromJson(const QJsonObject& object)
{
    // The values are matched to the fields by position, so their order must follow the declaration
    // order in the struct.
    return LocalResourceFootprint{
        requireBytes(object, "residentBytes"),
        requireBytes(object, "loadPeakBytes"),
        requireBytes(object, "metalBytes"),
        requireBytes(object, "childProcessBytes"),
    };
}

} // namespace qm
