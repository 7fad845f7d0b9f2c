// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalCapabilitySnapshot.h"

#include "base/JsonFields.h"
#include "resources/ResourceArithmetic.h"

namespace qm {

using namespace resources;
using namespace json;

// Converts a snapshot to a JSON object and back under the same keys. Both enums travel as their
// raw names, so the JSON does not depend on their numeric values.
QJsonObject LocalCapabilitySnapshot::toJson() const
{
    return QJsonObject{
        {QStringLiteral("capability"), rawValue(capability)},
        {QStringLiteral("phase"), rawValue(phase)},
        {QStringLiteral("residentWorkerCount"), residentWorkerCount},
        {QStringLiteral("activeWorkerCount"), activeWorkerCount},
    };
}

LocalCapabilitySnapshot LocalCapabilitySnapshot::fromJson(const QJsonObject& object)
{
    // Filled by position, so the order must follow the struct's fields; the two counts share a
    // type, and swapping them would still compile.
    return LocalCapabilitySnapshot{
        requireEnum(object, "capability", localCapabilityFromRawValue),
        requireEnum(object, "phase", localCapabilityPhaseFromRawValue),
        requireInt(object, "residentWorkerCount"),
        requireInt(object, "activeWorkerCount"),
    };
}

} // namespace qm
