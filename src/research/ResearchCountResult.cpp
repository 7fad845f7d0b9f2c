// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchCountResult.h"

#include "research/ResearchCoding.h"

namespace qm {

using namespace researchcoding;

QJsonObject ResearchCountResult::toJson() const
{
    return {{"id", uuidText(id)},
            {"term", term},
            {"caseSensitive", caseSensitive},
            {"counts", recordArray(counts)},
            {"createdAt", createdAt}};
}

ResearchCountResult ResearchCountResult::fromJson(const QJsonObject& object)
{
    return {requireUuid(object, "id"), json::requireString(object, "term"), json::requireBool(object, "caseSensitive"),
            requireRecordList<ResearchSourceCount>(object, "counts"), requireDate(object, "createdAt")};
}

bool ResearchCountResult::operator==(const ResearchCountResult& other) const
{
    return id == other.id && sameText(term, other.term) && caseSensitive == other.caseSensitive
           && counts == other.counts && createdAt == other.createdAt;
}

size_t qHash(const ResearchCountResult& result, size_t seed)
{
    return hashOf(result.toJson(), seed);
}

} // namespace qm
