// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalResourceBudget.h"

#include "base/JsonFields.h"
#include "resources/ResourceArithmetic.h"
#include "resources/LocalResourceEnvironment.h"

#include <algorithm>

namespace qm {

using namespace resources;
using namespace json;

namespace {

// Works out how many bytes local workers may hold, for unified memory and for the GPU separately,
// from a description of the machine. The physical memory gives a base, pressure and low-power mode
// scale it to a percentage, and the memory still available caps the unified figure. The result is
// two plain numbers that convert to and from JSON; no state is kept between calls.
constexpr std::uint64_t gibibyte = 1'073'741'824;
constexpr std::uint64_t reserveBelowTenGibibytes = 536'870'912;

std::uint64_t baseBudget(std::uint64_t ram)
{
    // With 16 GiB the base is 12 GiB, with 6 GiB it is 4 GiB. At exactly 8 GiB this rule and the
    // last one agree on 6 GiB.
    if (ram >= 8 * gibibyte)
        return ram - ram / 4;
    if (ram <= 2 * gibibyte)
        return ram / 2;
    return ram - 2 * gibibyte;
}

std::uint64_t pressurePercent(LocalResourcePressure pressure, bool lowPowerMode)
{
    // Low-power mode only lowers the two mild levels to 80. Serious and critical are already below
    // that and ignore it.
    switch (pressure) {
    case LocalResourcePressure::nominal: return lowPowerMode ? 80 : 100;
    case LocalResourcePressure::fair: return lowPowerMode ? 80 : 85;
    case LocalResourcePressure::serious: return 65;
    case LocalResourcePressure::critical: return 35;
    }
    // Reached only by a value outside the enumerators, which gets the strictest share.
    return 35;
}

} // namespace

LocalResourceBudget computeBudget(const LocalResourceEnvironment& environment, std::uint64_t residentUnifiedBytes)
{
    const std::uint64_t ram = environment.physicalMemoryBytes;
    const std::uint64_t base = baseBudget(ram);
    const std::uint64_t percent = pressurePercent(environment.pressure, environment.lowPowerMode);

    std::uint64_t unified = percentOf(base, percent);
    if (environment.availableMemoryBytes) {
        const std::uint64_t available = *environment.availableMemoryBytes;
        // The two reserves meet at 10 GiB, where a twentieth is exactly 536,870,912 bytes.
        const std::uint64_t reserve = ram >= 10 * gibibyte ? ram / 20 : reserveBelowTenGibibytes;
        if (available > reserve) {
            // Resident bytes are added back because the available figure no longer contains them.
            // With 16 GiB, 4 GiB available and 5 GiB resident, the headroom is 3.2 GiB and the cap
            // 8.2 GiB.
            const std::uint64_t headroom = available - reserve;
            // A cap beyond 64 bits is no cap at all.
            if (residentUnifiedBytes <= maximumBytes - headroom)
                unified = std::min(unified, residentUnifiedBytes + headroom);
        } else {
            // Nothing is left beyond the reserve: residents may stay, but no new load fits beside
            // them.
            unified = std::min(unified, residentUnifiedBytes);
        }
    }

    const std::uint64_t gpuFigure = environment.recommendedMetalWorkingSetBytes.value_or(base);
    // A GPU figure of 12 GiB on a 12 GiB base gives 9.6 GiB, and 6.24 GiB under serious pressure.
    const std::uint64_t metal = percentOf(std::min(percentOf(gpuFigure, 80), base), percent);
    return {unified, metal};
}

QJsonObject LocalResourceBudget::toJson() const
{
    return QJsonObject{
        {QStringLiteral("unifiedMemoryBytes"), bytesToJson(unifiedMemoryBytes)},
        {QStringLiteral("metalBytes"), bytesToJson(metalBytes)},
    };
}

LocalResourceBudget LocalResourceBudget::fromJson(const QJsonObject& object)
{
    return {requireBytes(object, "unifiedMemoryBytes"), requireBytes(object, "metalBytes")};
}

} // namespace qm
