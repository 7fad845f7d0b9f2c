// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGChunk.h"
#include "library/AssistantRAGLocation.h"
#include "library/AssistantRAGSource.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// The self-contained record of one cited chunk. It repeats the source's facts so
// it stays meaningful after the source has changed or gone; it is a snapshot and
// never recomputed.
struct AssistantRAGCitation {
    QString id;
    QString sourceID;
    QString chunkID;
    QString sourceName;
    std::optional<AssistantRAGSource::Kind> sourceKind;
    std::optional<QUuid> resourceID;
    std::optional<QUuid> attachmentID;
    std::optional<QString> externalID;
    std::optional<QString> contentType;
    std::optional<QString> contentDigest;
    std::optional<QString> revision;
    AssistantRAGLocation location;
    QString excerpt;

    // The citation of `chunk`; its id depends only on the source id and the chunk
    // id. Without an excerpt the chunk's whole text is the excerpt; a given one,
    // even empty, is kept unchanged.
    static AssistantRAGCitation make(const AssistantRAGChunk& chunk,
                                     const std::optional<QString>& excerpt = std::nullopt);

    friend bool operator==(const AssistantRAGCitation&, const AssistantRAGCitation&) = default;
};

} // namespace qm
