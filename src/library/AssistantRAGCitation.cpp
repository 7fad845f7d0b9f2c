// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/AssistantRAGCitation.h"

#include "library/StableIdentifier.h"

namespace qm {

AssistantRAGCitation AssistantRAGCitation::make(const AssistantRAGChunk& chunk,
                                                const std::optional<QString>& excerpt)
{
    const AssistantRAGSource& source = chunk.source;
    AssistantRAGCitation citation;
    citation.id = makeStableIdentifier(QStringLiteral("cite"), {source.id, chunk.id});
    citation.sourceID = source.id;
    citation.chunkID = chunk.id;
    citation.sourceName = source.displayName;
    citation.sourceKind = source.kind;
    citation.resourceID = source.resourceID;
    citation.attachmentID = source.attachmentID;
    citation.externalID = source.externalID;
    citation.contentType = source.contentType;
    citation.contentDigest = source.contentDigest;
    citation.revision = source.revision;
    citation.location = chunk.location;
    citation.excerpt = excerpt.value_or(chunk.text);
    return citation;
}

} // namespace qm
