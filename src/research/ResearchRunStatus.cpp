// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchRunStatus.h"

#include "base/EnumRawValues.h"

namespace qm {

QString rawValue(ResearchRunStatus status)
{
    return enumRawValue(status, researchRunStatusNames);
}

std::optional<ResearchRunStatus> researchRunStatusFromRawValue(QStringView text)
{
    return enumFromRawValue<ResearchRunStatus>(text, researchRunStatusNames);
}

QString rawValue(ResearchRelation relation)
{
    return enumRawValue(relation, researchRelationNames);
}

std::optional<ResearchRelation> researchRelationFromRawValue(QStringView text)
{
    return enumFromRawValue<ResearchRelation>(text, researchRelationNames);
}

} // namespace qm
