// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/WordStamp.h"

#include <QtGlobal>

#include <vector>

namespace qm {

// Long recordings in overlapping chunks, and their words joined again.
class ParakeetChunks {
public:
    struct Chunk {
        qsizetype first = 0;
        qsizetype count = 0;
        friend bool operator==(const Chunk&, const Chunk&) = default;
    };

    ParakeetChunks() = delete;

    // Chunks of at most `chunkSamples`, each starting `overlapSamples`
    // before the previous one ends, covering every sample once or twice. A
    // recording no longer than one chunk is one chunk; none gives none.
    static std::vector<Chunk> plan(qsizetype sampleCount, qsizetype chunkSamples, qsizetype overlapSamples);

    // The words of every chunk (times from the recording's start) joined at
    // the middle of each overlap: a word starting before it comes from the
    // earlier chunk, any other from the later one. A word the later chunk
    // repeats across the cut (same text, starting before the kept one
    // ends) is dropped.
    static std::vector<WordStamp> merge(const std::vector<std::vector<WordStamp>>& chunkWords,
                                           const std::vector<Chunk>& chunks, int sampleRate);
};

} // namespace qm
