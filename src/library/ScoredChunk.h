// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGChunk.h"

namespace qm {

// A chunk with its best cosine similarity to the query over the query's languages.
struct ScoredChunk {
    AssistantRAGChunk chunk;
    double score = 0;

    friend bool operator==(const ScoredChunk&, const ScoredChunk&) = default;
};

} // namespace qm
