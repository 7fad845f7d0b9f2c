// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchCountResult.h"

#include "research/ResearchCoding.h"

namespace qm {

using namespace researchcoding;

QJsonObject ResearchSourceCount::toJson() const
{
    return {{"sourceID", uuidText(sourceID)}, {"count", count}};
}

ResearchSourceCount ResearchSourceCount::fromJson(const QJsonObject& object)
{
    return {requireUuid(object, "sourceID"), json::requireInt(object, "count")};
}

} // namespace qm
