// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGChunk.h"
#include "library/AssistantRAGDocument.h"
#include "library/IndexedChunk.h"

#include <QByteArray>

#include <utility>
#include <vector>

namespace qm {

// A document cut into passages and counted for lexical scoring, kept between
// searches while the same source id, display name and text keep being passed.
struct IndexedDocument {
    AssistantRAGDocument document;
    QByteArray textDigest;
    std::vector<IndexedChunk> chunks;
    // (token number, occurrences) of the source's display name, ascending.
    std::vector<std::pair<int, int>> titleCounts;

    // The passage as a retrieval chunk, carrying the whole source.
    AssistantRAGChunk chunk(const IndexedChunk& indexed) const
    {
        const auto start = static_cast<qsizetype>(indexed.location.startUTF16Offset);
        const auto end = static_cast<qsizetype>(indexed.location.endUTF16Offset);
        return {indexed.id, document.source, document.text.mid(start, end - start), indexed.location, std::nullopt};
    }
};

} // namespace qm
