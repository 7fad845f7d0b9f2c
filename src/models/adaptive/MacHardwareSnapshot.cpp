// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/MacHardwareSnapshot.h"

#include "base/EnumRawValues.h"

#include <QStringList>

#include <array>

namespace qm {

namespace {
// Gives a hardware snapshot its stored forms: JSON for the whole reading and a short fingerprint
// for the computer's identity. The JSON writes the architecture by the name in this table, and
// reading a name back uses the same table. The names stand in the order of the enumerators, so a
// new architecture needs its entry at the matching place.
constexpr std::array<const char*, 3> architectureNames{"arm64", "x86_64", "unknown"};
} // namespace

QString rawValue(MacHardwareSnapshot::Architecture architecture)
{
    return enumRawValue(architecture, architectureNames);
}

std::optional<MacHardwareSnapshot::Architecture> architectureFromRaw(const QString& raw)
{
    return enumFromRawValue<MacHardwareSnapshot::Architecture>(raw, architectureNames);
}

QString MacHardwareSnapshot::fingerprint() const
{
    // Free space, system version, processor count and power state are left out, so a change in
    // them keeps the fingerprint. A machine without a GPU gives, for example,
    // "ModelA|ChipB|17179869184|none".
    return QStringList{modelIdentifier, chipName, QString::number(physicalMemoryBytes),
                       metalDeviceName.value_or(QStringLiteral("none"))}
        .join(u'|');
}

QJsonObject MacHardwareSnapshot::toJson() const
{
    // JSON numbers are written as doubles here, which hold byte counts exactly up to 2^53
    // (9,007,199,254,740,992).
    QJsonObject object{
        {u"architecture"_qs, rawValue(architecture)},
        {u"modelIdentifier"_qs, modelIdentifier},
        {u"chipName"_qs, chipName},
        {u"physicalMemoryBytes"_qs, double(physicalMemoryBytes)},
        {u"freeDiskBytes"_qs, double(freeDiskBytes)},
        {u"operatingSystem"_qs,
         QJsonObject{{u"major"_qs, operatingSystem.major},
                     {u"minor"_qs, operatingSystem.minor},
                     {u"patch"_qs, operatingSystem.patch}}},
        {u"activeProcessorCount"_qs, activeProcessorCount},
        {u"thermalStateRaw"_qs, thermalStateRaw},
        {u"isLowPowerModeEnabled"_qs, isLowPowerModeEnabled},
    };
    // An absent GPU value leaves its key out altogether; it is not written as null.
    if (metalDeviceName)
        object.insert(u"metalDeviceName"_qs, *metalDeviceName);
    if (metalRecommendedWorkingSetBytes)
        object.insert(u"metalRecommendedWorkingSetBytes"_qs, double(*metalRecommendedWorkingSetBytes));
    return object;
}

} // namespace qm
