// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchAnalysisSourceContext.h"

#include "research/ResearchCoding.h"

namespace qm {

using namespace researchcoding;

QJsonObject ResearchAnalysisSourceContext::toJson() const
{
    return {{"sourceID", uuidText(sourceID)}, {"displayName", displayName}, {"bibliography", bibliography.toJson()}};
}

ResearchAnalysisSourceContext ResearchAnalysisSourceContext::fromJson(const QJsonObject& object)
{
    return {requireUuid(object, "sourceID"), json::requireString(object, "displayName"),
            ResearchBibliography::fromJson(json::requireObject(object, "bibliography"))};
}

bool ResearchAnalysisSourceContext::operator==(const ResearchAnalysisSourceContext& other) const
{
    return sourceID == other.sourceID && sameText(displayName, other.displayName) && bibliography == other.bibliography;
}

} // namespace qm
