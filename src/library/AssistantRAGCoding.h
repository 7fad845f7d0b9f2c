// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGChunk.h"
#include "library/AssistantRAGCitation.h"
#include "library/AssistantRAGDocument.h"
#include "library/AssistantRAGLocation.h"
#include "library/AssistantRAGRetrievedChunk.h"
#include "library/AssistantRAGRetrieval.h"
#include "library/AssistantRAGSource.h"

#include <QJsonObject>

#include <cstddef>

namespace qm {

// The JSON form and the hashing of the retrieval records, kept apart from the
// records so the search that makes them needs neither.
//
// Keys are the field names. Required fields are always written, an absent
// optional one is left out; on reading a missing or null optional key is
// absent, while a missing required key, a value of another JSON type (1.5 for
// an integer), an unknown raw value or a malformed UUID throws json::JsonError,
// and a nested record that fails fails its container. Keys that are not fields
// are ignored; nothing is recomputed or verified on reading. Seconds and
// scores that are not finite cannot be written and throw.
namespace assistantragcoding {

QJsonObject toJson(const AssistantRAGSource& source);
QJsonObject toJson(const AssistantRAGDocument& document);
QJsonObject toJson(const AssistantRAGLocation& location);
QJsonObject toJson(const AssistantRAGChunk& chunk);
QJsonObject toJson(const AssistantRAGCitation& citation);
QJsonObject toJson(const AssistantRAGRetrievedChunk& match);
QJsonObject toJson(const AssistantRAGRetrieval& retrieval);

AssistantRAGSource sourceFromJson(const QJsonObject& object);
AssistantRAGDocument documentFromJson(const QJsonObject& object);
AssistantRAGLocation locationFromJson(const QJsonObject& object);
AssistantRAGChunk chunkFromJson(const QJsonObject& object);
AssistantRAGCitation citationFromJson(const QJsonObject& object);
AssistantRAGRetrievedChunk retrievedChunkFromJson(const QJsonObject& object);
AssistantRAGRetrieval retrievalFromJson(const QJsonObject& object);

} // namespace assistantragcoding

// Hashes over the same fields as equality. Seconds and scores hash by value,
// so 0 and -0 (equal) hash alike.
size_t qHash(const AssistantRAGSource& source, size_t seed = 0);
size_t qHash(const AssistantRAGDocument& document, size_t seed = 0);
size_t qHash(const AssistantRAGLocation& location, size_t seed = 0);
size_t qHash(const AssistantRAGChunk& chunk, size_t seed = 0);
size_t qHash(const AssistantRAGCitation& citation, size_t seed = 0);
size_t qHash(const AssistantRAGRetrievedChunk& match, size_t seed = 0);
size_t qHash(const AssistantRAGRetrieval& retrieval, size_t seed = 0);

} // namespace qm
