// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGLocation.h"

#include <QString>

#include <utility>
#include <vector>

namespace qm {

// One passage of an indexed document with what lexical scoring needs of it.
// The passage text is not copied: it is the document text over the location's
// UTF-16 range.
struct IndexedChunk {
    QString id;
    AssistantRAGLocation location;
    qsizetype characterCount = 0;
    qsizetype tokenCount = 0;
    // (token number, occurrences), ascending by token number.
    std::vector<std::pair<int, int>> tokenCounts;
    // The significant-term numbers of the title and the passage, ascending, distinct.
    std::vector<int> significantTerms;
};

} // namespace qm
