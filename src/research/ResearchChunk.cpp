// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchChunk.h"

#include "research/ResearchCoding.h"

namespace qm {

using namespace researchcoding;

QJsonObject ResearchChunk::toJson() const
{
    return {{"id", id},
            {"sourceID", uuidText(sourceID)},
            {"index", index},
            {"text", text},
            {"startUTF16Offset", startUTF16Offset},
            {"endUTF16Offset", endUTF16Offset},
            {"contextBefore", contextBefore},
            {"contextAfter", contextAfter}};
}

ResearchChunk ResearchChunk::fromJson(const QJsonObject& object)
{
    return {json::requireString(object, "id"),          requireUuid(object, "sourceID"),
            json::requireInt(object, "index"),          json::requireString(object, "text"),
            json::requireInt(object, "startUTF16Offset"), json::requireInt(object, "endUTF16Offset"),
            json::requireString(object, "contextBefore"), json::requireString(object, "contextAfter")};
}

bool ResearchChunk::operator==(const ResearchChunk& other) const
{
    return sameText(id, other.id) && sourceID == other.sourceID && index == other.index && sameText(text, other.text)
           && startUTF16Offset == other.startUTF16Offset && endUTF16Offset == other.endUTF16Offset
           && sameText(contextBefore, other.contextBefore) && sameText(contextAfter, other.contextAfter);
}

} // namespace qm
