// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGChunk.h"
#include "library/AssistantRAGCitation.h"

#include <cstdint>
#include <optional>

namespace qm {

// One match of a retrieval: the chunk, its citation, the fused score and its
// 1-based places in the lexical and meaning rankings (absent where not listed).
struct AssistantRAGRetrievedChunk {
    AssistantRAGChunk chunk;
    AssistantRAGCitation citation;
    double score = 0;
    std::optional<std::int64_t> sparseRank;
    std::optional<std::int64_t> denseRank;

    friend bool operator==(const AssistantRAGRetrievedChunk&, const AssistantRAGRetrievedChunk&) = default;
};

} // namespace qm
