// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/AssistantRAGCoding.h"

#include "base/Json.h"
#include "base/JsonFields.h"
#include "library/internal/RecordHash.h"
#include "library/internal/RecordJson.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace qm {

using library::hashOf;
using library::insertOptional;

namespace {

void insertOptional(QJsonObject& object, const QString& key, const std::optional<QUuid>& id)
{
    if (id)
        object.insert(key, library::uuidText(*id));
}

void insertOptionalSeconds(QJsonObject& object, const QString& key, const std::optional<double>& seconds)
{
    if (seconds)
        object.insert(key, library::finiteJsonNumber(*seconds, key));
}

double requireDouble(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = json::requireValue(object, key);
    if (!value.isDouble())
        json::throwFieldError(key, "is not a number");
    return value.toDouble();
}

// A real that hashes as it compares: -0 is 0.
double hashable(double value)
{
    return value == 0 ? 0.0 : value;
}

size_t hashOfSeconds(const std::optional<double>& seconds, size_t seed)
{
    return seconds ? qHashMulti(seed, true, hashable(*seconds)) : qHashMulti(seed, false);
}

} // namespace

namespace assistantragcoding {

QJsonObject toJson(const AssistantRAGSource& source)
{
    QJsonObject out{{"id", source.id},
                    {"displayName", source.displayName},
                    {"kind", AssistantRAGSource::rawValue(source.kind)}};
    insertOptional(out, "contentType", source.contentType);
    insertOptional(out, "resourceID", source.resourceID);
    insertOptional(out, "attachmentID", source.attachmentID);
    insertOptional(out, "externalID", source.externalID);
    insertOptional(out, "contentDigest", source.contentDigest);
    insertOptional(out, "revision", source.revision);
    return out;
}

AssistantRAGSource sourceFromJson(const QJsonObject& object)
{
    AssistantRAGSource source;
    source.id = json::requireString(object, "id");
    source.displayName = json::requireString(object, "displayName");
    source.kind = json::requireEnum(object, "kind", AssistantRAGSource::kindFromRawValue);
    source.contentType = json::optionalString(object, "contentType");
    source.resourceID = library::optionalUuid(object, "resourceID");
    source.attachmentID = library::optionalUuid(object, "attachmentID");
    source.externalID = json::optionalString(object, "externalID");
    source.contentDigest = json::optionalString(object, "contentDigest");
    source.revision = json::optionalString(object, "revision");
    return source;
}

QJsonObject toJson(const AssistantRAGDocument& document)
{
    return {{"source", toJson(document.source)}, {"text", document.text}};
}

AssistantRAGDocument documentFromJson(const QJsonObject& object)
{
    return {sourceFromJson(json::requireObject(object, "source")), json::requireString(object, "text")};
}

QJsonObject toJson(const AssistantRAGLocation& location)
{
    QJsonObject out{{"chunkIndex", qint64(location.chunkIndex)},
                    {"startUTF16Offset", qint64(location.startUTF16Offset)},
                    {"endUTF16Offset", qint64(location.endUTF16Offset)}};
    if (location.page)
        out.insert("page", qint64(*location.page));
    insertOptionalSeconds(out, "startTimeSeconds", location.startTimeSeconds);
    insertOptionalSeconds(out, "endTimeSeconds", location.endTimeSeconds);
    return out;
}

AssistantRAGLocation locationFromJson(const QJsonObject& object)
{
    AssistantRAGLocation location;
    location.chunkIndex = json::requireInt(object, "chunkIndex");
    location.startUTF16Offset = json::requireInt(object, "startUTF16Offset");
    location.endUTF16Offset = json::requireInt(object, "endUTF16Offset");
    location.page = library::optionalInt(object, "page");
    location.startTimeSeconds = library::optionalDouble(object, "startTimeSeconds");
    location.endTimeSeconds = library::optionalDouble(object, "endTimeSeconds");
    return location;
}

QJsonObject toJson(const AssistantRAGChunk& chunk)
{
    QJsonObject out{{"id", chunk.id},
                    {"source", toJson(chunk.source)},
                    {"text", chunk.text},
                    {"location", toJson(chunk.location)}};
    insertOptional(out, "languageCode", chunk.languageCode);
    return out;
}

AssistantRAGChunk chunkFromJson(const QJsonObject& object)
{
    AssistantRAGChunk chunk;
    chunk.id = json::requireString(object, "id");
    chunk.source = sourceFromJson(json::requireObject(object, "source"));
    chunk.text = json::requireString(object, "text");
    chunk.location = locationFromJson(json::requireObject(object, "location"));
    chunk.languageCode = json::optionalString(object, "languageCode");
    return chunk;
}

QJsonObject toJson(const AssistantRAGCitation& citation)
{
    QJsonObject out{{"id", citation.id},
                    {"sourceID", citation.sourceID},
                    {"chunkID", citation.chunkID},
                    {"sourceName", citation.sourceName},
                    {"location", toJson(citation.location)},
                    {"excerpt", citation.excerpt}};
    if (citation.sourceKind)
        out.insert("sourceKind", AssistantRAGSource::rawValue(*citation.sourceKind));
    insertOptional(out, "resourceID", citation.resourceID);
    insertOptional(out, "attachmentID", citation.attachmentID);
    insertOptional(out, "externalID", citation.externalID);
    insertOptional(out, "contentType", citation.contentType);
    insertOptional(out, "contentDigest", citation.contentDigest);
    insertOptional(out, "revision", citation.revision);
    return out;
}

AssistantRAGCitation citationFromJson(const QJsonObject& object)
{
    AssistantRAGCitation citation;
    citation.id = json::requireString(object, "id");
    citation.sourceID = json::requireString(object, "sourceID");
    citation.chunkID = json::requireString(object, "chunkID");
    citation.sourceName = json::requireString(object, "sourceName");
    if (const auto kind = json::optionalString(object, "sourceKind")) {
        citation.sourceKind = AssistantRAGSource::kindFromRawValue(*kind);
        if (!citation.sourceKind)
            json::throwFieldError("sourceKind", "is not a known case");
    }
    citation.resourceID = library::optionalUuid(object, "resourceID");
    citation.attachmentID = library::optionalUuid(object, "attachmentID");
    citation.externalID = json::optionalString(object, "externalID");
    citation.contentType = json::optionalString(object, "contentType");
    citation.contentDigest = json::optionalString(object, "contentDigest");
    citation.revision = json::optionalString(object, "revision");
    citation.location = locationFromJson(json::requireObject(object, "location"));
    citation.excerpt = json::requireString(object, "excerpt");
    return citation;
}

QJsonObject toJson(const AssistantRAGRetrievedChunk& match)
{
    QJsonObject out{{"chunk", toJson(match.chunk)},
                    {"citation", toJson(match.citation)},
                    {"score", library::finiteJsonNumber(match.score, "score")}};
    if (match.sparseRank)
        out.insert("sparseRank", qint64(*match.sparseRank));
    if (match.denseRank)
        out.insert("denseRank", qint64(*match.denseRank));
    return out;
}

AssistantRAGRetrievedChunk retrievedChunkFromJson(const QJsonObject& object)
{
    AssistantRAGRetrievedChunk match;
    match.chunk = chunkFromJson(json::requireObject(object, "chunk"));
    match.citation = citationFromJson(json::requireObject(object, "citation"));
    match.score = requireDouble(object, "score");
    match.sparseRank = library::optionalInt(object, "sparseRank");
    match.denseRank = library::optionalInt(object, "denseRank");
    return match;
}

QJsonObject toJson(const AssistantRAGRetrieval& retrieval)
{
    QJsonArray matches;
    for (const AssistantRAGRetrievedChunk& match : retrieval.matches)
        matches.append(toJson(match));
    return {{"query", retrieval.query},
            {"matches", matches},
            {"strategy", AssistantRAGRetrieval::rawValue(retrieval.strategy)},
            {"contextCharacterCount", qint64(retrieval.contextCharacterCount)},
            {"wasTruncated", retrieval.wasTruncated}};
}

AssistantRAGRetrieval retrievalFromJson(const QJsonObject& object)
{
    AssistantRAGRetrieval retrieval;
    retrieval.query = json::requireString(object, "query");
    for (const QJsonValue& element : json::requireArray(object, "matches")) {
        if (!element.isObject())
            json::throwFieldError("matches", "is not a list of objects");
        retrieval.matches.push_back(retrievedChunkFromJson(element.toObject()));
    }
    retrieval.strategy = json::requireEnum(object, "strategy", AssistantRAGRetrieval::strategyFromRawValue);
    retrieval.contextCharacterCount = json::requireInt(object, "contextCharacterCount");
    retrieval.wasTruncated = json::requireBool(object, "wasTruncated");
    return retrieval;
}

} // namespace assistantragcoding

size_t qHash(const AssistantRAGSource& source, size_t seed)
{
    seed = qHashMulti(seed, source.id, source.displayName, int(source.kind));
    seed = hashOf(source.contentType, seed);
    seed = hashOf(source.resourceID, seed);
    seed = hashOf(source.attachmentID, seed);
    seed = hashOf(source.externalID, seed);
    seed = hashOf(source.contentDigest, seed);
    return hashOf(source.revision, seed);
}

size_t qHash(const AssistantRAGDocument& document, size_t seed)
{
    return qHashMulti(seed, document.source, document.text);
}

size_t qHash(const AssistantRAGLocation& location, size_t seed)
{
    seed = qHashMulti(seed, qint64(location.chunkIndex), qint64(location.startUTF16Offset),
                      qint64(location.endUTF16Offset));
    seed = location.page ? qHashMulti(seed, true, qint64(*location.page)) : qHashMulti(seed, false);
    seed = hashOfSeconds(location.startTimeSeconds, seed);
    return hashOfSeconds(location.endTimeSeconds, seed);
}

size_t qHash(const AssistantRAGChunk& chunk, size_t seed)
{
    seed = qHashMulti(seed, chunk.id, chunk.source, chunk.text, chunk.location);
    return hashOf(chunk.languageCode, seed);
}

size_t qHash(const AssistantRAGCitation& citation, size_t seed)
{
    seed = qHashMulti(seed, citation.id, citation.sourceID, citation.chunkID, citation.sourceName);
    seed = citation.sourceKind ? qHashMulti(seed, true, int(*citation.sourceKind)) : qHashMulti(seed, false);
    seed = hashOf(citation.resourceID, seed);
    seed = hashOf(citation.attachmentID, seed);
    seed = hashOf(citation.externalID, seed);
    seed = hashOf(citation.contentType, seed);
    seed = hashOf(citation.contentDigest, seed);
    seed = hashOf(citation.revision, seed);
    return qHashMulti(seed, citation.location, citation.excerpt);
}

size_t qHash(const AssistantRAGRetrievedChunk& match, size_t seed)
{
    seed = qHashMulti(seed, match.chunk, match.citation, hashable(match.score));
    seed = match.sparseRank ? qHashMulti(seed, true, qint64(*match.sparseRank)) : qHashMulti(seed, false);
    return match.denseRank ? qHashMulti(seed, true, qint64(*match.denseRank)) : qHashMulti(seed, false);
}

size_t qHash(const AssistantRAGRetrieval& retrieval, size_t seed)
{
    seed = qHashMulti(seed, retrieval.query);
    seed = qHashRange(retrieval.matches.begin(), retrieval.matches.end(), seed);
    return qHashMulti(seed, int(retrieval.strategy), qint64(retrieval.contextCharacterCount),
                      retrieval.wasTruncated);
}

} // namespace qm
