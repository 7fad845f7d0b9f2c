// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <vector>

namespace qm {

// Recorded samples kept in fixed-size chunks, bounded by a cap: when more than
// `cap` samples have been appended, the oldest are dropped so the newest `cap`
// remain. Chunks make both the growth and the trim cheap (no copy of the whole
// recording per buffer), which matters for a cap of hours. Not thread-safe:
// the owner guards it.
class SampleChunkBuffer {
public:
    static constexpr std::size_t defaultChunkSize = 160'000; // 10 s at 16 kHz

    explicit SampleChunkBuffer(std::size_t cap, std::size_t chunkSize = defaultChunkSize);

    // Appends the samples; true when the buffer now holds `cap` samples (older
    // ones may have been dropped to keep it there).
    bool append(std::span<const float> samples);
    // Everything held, oldest first; the buffer is left empty.
    std::vector<float> takeAll();

    std::size_t size() const { return m_size; }
    std::size_t cap() const { return m_cap; }

private:
    void dropOldestBeyondCap();

    std::deque<std::vector<float>> m_chunks;
    std::size_t m_frontOffset = 0; // samples already dropped from the front chunk
    std::size_t m_size = 0;
    std::size_t m_cap;
    std::size_t m_chunkSize;
};

} // namespace qm
