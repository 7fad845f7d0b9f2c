// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalResourceEnvironment.h"

#include "base/JsonFields.h"
#include "resources/ResourceArithmetic.h"
#include "resources/SystemResourceProbe.h"

#include <algorithm>

namespace qm {

using namespace resources;
using namespace json;

namespace {

// Builds one memory sample from probe readings and converts it to and from JSON. The sample()
// overloads read a probe and pass the result to fromReadings(), which settles the pressure first
// and then derives the available memory from it. Figures that could not be read stay absent
// instead of becoming zero, both in the sample and in its JSON form; the physical memory is the
// exception and falls back to zero.
void insertIfPresent(QJsonObject& object, const char* key, const std::optional<std::uint64_t>& value)
{
    if (value)
        object.insert(QString::fromLatin1(key), bytesToJson(*value));
}

// An optional figure: absent when the key is missing, an error when it is present but invalid.
std::optional<std::uint64_t> optionalBytes(const QJsonObject& object, const char* key)
{
    // Only a missing key means "not measured". A key holding JSON null counts as present and goes
    // on to requireBytes().
    if (!object.contains(QString::fromLatin1(key)))
        return std::nullopt;
    return requireBytes(object, key);
}

} // namespace

QJsonObject LocalResourceEnvironment::toJson() const
{
    QJsonObject object{
        {QStringLiteral("physicalMemoryBytes"), bytesToJson(physicalMemoryBytes)},
        {QStringLiteral("pressure"), rawValue(pressure)},
        {QStringLiteral("lowPowerMode"), lowPowerMode},
    };
    insertIfPresent(object, "recommendedMetalWorkingSetBytes", recommendedMetalWorkingSetBytes);
    insertIfPresent(object, "availableMemoryBytes", availableMemoryBytes);
    insertIfPresent(object, "processResidentBytes", processResidentBytes);
    insertIfPresent(object, "processHighWaterBytes", processHighWaterBytes);
    return object;
}

LocalResourceEnvironment LocalResourceEnvironment::fromJson(const QJsonObject& object)
{
    LocalResourceEnvironment environment;
    environment.physicalMemoryBytes = requireBytes(object, "physicalMemoryBytes");
    environment.recommendedMetalWorkingSetBytes = optionalBytes(object, "recommendedMetalWorkingSetBytes");
    environment.availableMemoryBytes = optionalBytes(object, "availableMemoryBytes");
    environment.processResidentBytes = optionalBytes(object, "processResidentBytes");
    environment.processHighWaterBytes = optionalBytes(object, "processHighWaterBytes");
    // The integer is checked before it becomes an enum value, so 4 or -1 is refused here and
    // cannot reach the switches and comparisons that expect one of the four levels.
    const auto pressure = localResourcePressureFromRawValue(requireInt(object, "pressure"));
    if (!pressure)
        throw json::JsonError("\"pressure\" is not 0 to 3");
    environment.pressure = *pressure;
    environment.lowPowerMode = requireBool(object, "lowPowerMode");
    return environment;
}

LocalResourcePressure LocalResourceEnvironment::pressureOfThermalState(SystemResourceReadings::ThermalState state)
{
    using ThermalState = SystemResourceReadings::ThermalState;
    switch (state) {
    case ThermalState::nominal: return LocalResourcePressure::nominal;
    case ThermalState::fair: return LocalResourcePressure::fair;
    case ThermalState::serious: return LocalResourcePressure::serious;
    case ThermalState::critical: return LocalResourcePressure::critical;
    }
    // Only a value outside the four enumerators gets here; it is treated as serious, not as
    // nominal.
    return LocalResourcePressure::serious;
}

std::optional<std::uint64_t> LocalResourceEnvironment::availableMemory(LocalResourcePressure pressure,
                                                                      const SystemResourceReadings& readings)
{
    if (!readings.memoryStatistics)
        return std::nullopt;
    const auto& stats = *readings.memoryStatistics;
    // An unreadable physical size becomes 0, and since that is also the cap below, the result is
    // then 0 bytes, which differs from the absent value returned when there are no statistics.
    const std::uint64_t physical = readings.physicalMemoryBytes.value_or(0);
    const bool countsActive = pressure == LocalResourcePressure::nominal || pressure == LocalResourcePressure::fair;
    const std::uint64_t reclaimable = countsActive ? saturatingAdd(stats.inactive, stats.active) : stats.inactive;
    // Counts are still in pages here. With free 100, purgeable 50, inactive 200 and active 300,
    // nominal pressure gives 100 + max(50, 500) = 600 pages, while serious gives 100 + max(50,
    // 200) = 300. The larger figure is taken, not the sum.
    const std::uint64_t pages = saturatingAdd(stats.free, std::max(stats.purgeable, reclaimable));
    // Dividing the limit tests the product without computing it, so the multiplication below
    // cannot wrap round to a small number. A product that large would be cut to the physical size
    // anyway. The zero test protects the division; a zero page size then yields 0 bytes.
    if (stats.unitBytes != 0 && pages > maximumBytes / stats.unitBytes)
        return physical;
    return std::min(pages * stats.unitBytes, physical);
}

LocalResourceEnvironment LocalResourceEnvironment::fromReadings(const SystemResourceReadings& readings,
                                                                std::optional<LocalResourcePressure> pressure)
{
    LocalResourceEnvironment environment;
    environment.recommendedMetalWorkingSetBytes = readings.recommendedGpuWorkingSetBytes;
    environment.physicalMemoryBytes = readings.physicalMemoryBytes.value_or(0);
    // A pressure handed in wins over the thermal state. It has to be stored before the next
    // statement, because availableMemory() counts active pages or leaves them out depending on it.
    environment.pressure = pressure.value_or(
        pressureOfThermalState(readings.thermalState.value_or(SystemResourceReadings::ThermalState::nominal)));
    environment.availableMemoryBytes = availableMemory(environment.pressure, readings);
    environment.processResidentBytes = readings.processResidentBytes;
    environment.processHighWaterBytes = readings.processHighWaterBytes;
    environment.lowPowerMode = readings.lowPowerMode.value_or(false);
    return environment;
}

LocalResourceEnvironment LocalResourceEnvironment::sample(std::optional<LocalResourcePressure> pressure)
{
    return sample(pressure, SystemResourceProbe::system());
}

LocalResourceEnvironment LocalResourceEnvironment::sample(std::optional<LocalResourcePressure> pressure,
                                                          const SystemResourceProbe& probe)
{
    return fromReadings(probe.read(), pressure);
}

} // namespace qm
