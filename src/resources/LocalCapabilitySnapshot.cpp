#include "resources/LocalCapabilitySnapshot.h"

#include "resources/JsonFields.h"

namespace qm {

using namespace resources;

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
    return LocalCapabilitySnapshot{
        requireEnum(object, "capability", localCapabilityFromRawValue),
        requireEnum(object, "phase", localCapabilityPhaseFromRawValue),
        requireInt(object, "residentWorkerCount"),
        requireInt(object, "activeWorkerCount"),
    };
}

} // namespace qm
