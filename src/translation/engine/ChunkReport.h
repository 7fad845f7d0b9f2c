// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace qm::TranslationEngine {

// What a text or subtitle translation hands back: the whole translation, the
// 1-based numbers of the pieces that kept their source, and the piece count.
struct ChunkReport {
    QString translation;
    std::vector<int> failedChunks;
    int chunkCount = 0;
};

} // namespace qm::TranslationEngine
