// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchDossier.h"

#include "research/ResearchCoding.h"

namespace qm {

using namespace researchcoding;

QJsonObject ResearchDossier::toJson() const
{
    QJsonObject out{{"id", uuidText(id)},
                    {"title", title},
                    {"topic", topic},
                    {"sourceIDs", uuidArray(sourceIDs)},
                    {"createdAt", createdAt},
                    {"updatedAt", updatedAt},
                    {"status", rawValue(status)},
                    {"processedChunkIDs", stringArray(processedChunkIDs)},
                    {"totalChunks", totalChunks},
                    {"evidence", recordArray(evidence)},
                    {"counts", recordArray(counts)},
                    {"analyses", recordArray(analyses)},
                    {"chunkingVersion", chunkingVersion},
                    {"extractionVersion", extractionVersion}};
    if (deletedEvidenceIDs)
        out.insert("deletedEvidenceIDs", uuidArray(*deletedEvidenceIDs));
    if (statistics)
        out.insert("statistics", recordArray(*statistics));
    if (lastError)
        out.insert("lastError", *lastError);
    if (modelLabel)
        out.insert("modelLabel", *modelLabel);
    if (modelRevision)
        out.insert("modelRevision", *modelRevision);
    return out;
}

ResearchDossier ResearchDossier::fromJson(const QJsonObject& object)
{
    ResearchDossier dossier;
    dossier.id = requireUuid(object, "id");
    dossier.title = json::requireString(object, "title");
    dossier.topic = json::requireString(object, "topic");
    dossier.sourceIDs = requireUuidList(object, "sourceIDs");
    dossier.createdAt = requireDate(object, "createdAt");
    dossier.updatedAt = requireDate(object, "updatedAt");
    dossier.status = json::requireEnum(object, "status", researchRunStatusFromRawValue);
    dossier.processedChunkIDs = requireStringList(object, "processedChunkIDs");
    dossier.totalChunks = json::requireInt(object, "totalChunks");
    dossier.evidence = requireRecordList<ResearchEvidence>(object, "evidence");
    dossier.deletedEvidenceIDs = optionalUuidList(object, "deletedEvidenceIDs");
    dossier.counts = requireRecordList<ResearchCountResult>(object, "counts");
    dossier.statistics = optionalRecordList<ResearchStatisticsResult>(object, "statistics");
    dossier.analyses = requireRecordList<ResearchAnalysis>(object, "analyses");
    dossier.lastError = json::optionalString(object, "lastError");
    dossier.modelLabel = json::optionalString(object, "modelLabel");
    dossier.modelRevision = json::optionalString(object, "modelRevision");
    dossier.chunkingVersion = json::requireInt(object, "chunkingVersion");
    dossier.extractionVersion = json::requireInt(object, "extractionVersion");
    return dossier;
}

bool ResearchDossier::operator==(const ResearchDossier& other) const
{
    return id == other.id && sameText(title, other.title) && sameText(topic, other.topic)
           && sourceIDs == other.sourceIDs && createdAt == other.createdAt && updatedAt == other.updatedAt
           && status == other.status && sameText(processedChunkIDs, other.processedChunkIDs)
           && totalChunks == other.totalChunks && evidence == other.evidence
           && deletedEvidenceIDs == other.deletedEvidenceIDs && counts == other.counts
           && statistics == other.statistics && analyses == other.analyses
           && sameText(lastError, other.lastError) && sameText(modelLabel, other.modelLabel)
           && sameText(modelRevision, other.modelRevision) && chunkingVersion == other.chunkingVersion
           && extractionVersion == other.extractionVersion;
}

size_t qHash(const ResearchDossier& dossier, size_t seed)
{
    return hashOf(dossier.toJson(), seed);
}

} // namespace qm
