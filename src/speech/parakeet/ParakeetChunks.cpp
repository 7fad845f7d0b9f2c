// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetChunks.h"

#include <algorithm>
#include <limits>

namespace qm {

std::vector<ParakeetChunks::Chunk> ParakeetChunks::plan(qsizetype sampleCount, qsizetype chunkSamples,
                                                        qsizetype overlapSamples)
{
    std::vector<Chunk> chunks;
    const qsizetype stride = std::max<qsizetype>(1, chunkSamples - std::clamp<qsizetype>(overlapSamples, 0, chunkSamples - 1));
    for (qsizetype first = 0; first < sampleCount; first += stride) {
        chunks.push_back({first, std::min(chunkSamples, sampleCount - first)});
        if (first + chunkSamples >= sampleCount)
            break;
    }
    return chunks;
}

std::vector<WordStamp> ParakeetChunks::merge(const std::vector<std::vector<WordStamp>>& chunkWords,
                                                const std::vector<Chunk>& chunks, int sampleRate)
{
    // The cut between chunk i and i + 1: the middle of their overlap.
    const auto cut = [&](std::size_t i) {
        const qsizetype overlapEnd = chunks[i].first + chunks[i].count;
        return double(chunks[i + 1].first + overlapEnd) / 2.0 / double(sampleRate);
    };
    std::vector<WordStamp> merged;
    for (std::size_t i = 0; i < chunkWords.size() && i < chunks.size(); ++i) {
        const double from = i == 0 ? -std::numeric_limits<double>::infinity() : cut(i - 1);
        const double to = i + 1 < chunks.size() ? cut(i) : std::numeric_limits<double>::infinity();
        bool first = true;
        for (const WordStamp& word : chunkWords[i]) {
            if (word.start < from || word.start >= to)
                continue;
            // Only the first word after a cut can be the earlier chunk's last
            // one seen again with its start moved past the cut.
            const bool repeated =
                first && !merged.empty() && merged.back().word == word.word && word.start < merged.back().end;
            first = false;
            if (!repeated)
                merged.push_back(word);
        }
    }
    return merged;
}

} // namespace qm
