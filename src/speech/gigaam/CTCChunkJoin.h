// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/gigaam/CTCTranscript.h"

#include <QStringList>

namespace qm {

// The transcript of one recording recognised in overlapping chunks: each
// chunk's leading words that repeat the words before it (at most
// `overlapLimit`) are dropped, and its word times are moved by its start in
// the recording. The same join whether the chunks come from a buffer or from
// a file read a window at a time.
class CTCChunkJoin {
public:
    explicit CTCChunkJoin(int overlapLimit) : m_overlapLimit(overlapLimit) {}

    // `startSample` is the chunk's first sample in the recording, at 16 kHz.
    void add(const CTCTranscript& chunk, qsizetype startSample);
    CTCTranscript result() const;

private:
    int m_overlapLimit;
    QStringList m_words;
    std::vector<WordStamp> m_stamps;
};

} // namespace qm
