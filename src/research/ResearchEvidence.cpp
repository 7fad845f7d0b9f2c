// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchEvidence.h"

#include "research/ResearchCoding.h"

namespace qm {

using namespace researchcoding;

QJsonObject ResearchEvidence::toJson() const
{
    QJsonObject out{{"id", uuidText(id)},
                    {"sourceID", uuidText(sourceID)},
                    {"quote", quote},
                    {"startUTF16Offset", startUTF16Offset},
                    {"endUTF16Offset", endUTF16Offset},
                    {"contextBefore", contextBefore},
                    {"contextAfter", contextAfter},
                    {"relation", rawValue(relation)},
                    {"reason", reason},
                    {"note", note},
                    {"tags", stringArray(tags)},
                    {"isIncluded", isIncluded}};
    if (sourceDigest)
        out.insert("sourceDigest", *sourceDigest);
    return out;
}

ResearchEvidence ResearchEvidence::fromJson(const QJsonObject& object)
{
    ResearchEvidence evidence;
    evidence.id = requireUuid(object, "id");
    evidence.sourceID = requireUuid(object, "sourceID");
    evidence.quote = json::requireString(object, "quote");
    evidence.startUTF16Offset = json::requireInt(object, "startUTF16Offset");
    evidence.endUTF16Offset = json::requireInt(object, "endUTF16Offset");
    evidence.contextBefore = json::requireString(object, "contextBefore");
    evidence.contextAfter = json::requireString(object, "contextAfter");
    evidence.relation = json::requireEnum(object, "relation", researchRelationFromRawValue);
    evidence.reason = json::requireString(object, "reason");
    evidence.note = json::requireString(object, "note");
    evidence.tags = requireStringList(object, "tags");
    evidence.isIncluded = json::requireBool(object, "isIncluded");
    evidence.sourceDigest = json::optionalString(object, "sourceDigest");
    return evidence;
}

bool ResearchEvidence::operator==(const ResearchEvidence& other) const
{
    return id == other.id && sourceID == other.sourceID && sameText(quote, other.quote)
           && startUTF16Offset == other.startUTF16Offset && endUTF16Offset == other.endUTF16Offset
           && sameText(contextBefore, other.contextBefore) && sameText(contextAfter, other.contextAfter)
           && relation == other.relation && sameText(reason, other.reason) && sameText(note, other.note)
           && sameText(tags, other.tags) && isIncluded == other.isIncluded
           && sameText(sourceDigest, other.sourceDigest);
}

size_t qHash(const ResearchEvidence& evidence, size_t seed)
{
    return hashOf(evidence.toJson(), seed);
}

} // namespace qm
