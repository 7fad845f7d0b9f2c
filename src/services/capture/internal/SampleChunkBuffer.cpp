// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/internal/SampleChunkBuffer.h"

#include <algorithm>

namespace qm {

// Holds samples in a queue of chunks, filled at the back and trimmed at the front after each piece
// appended. Taking everything starts at the front offset, which marks samples already dropped, and
// leaves the counters at zero for the next recording. The chunk size is raised to at least 1,
// since with 0 the append loop would add empty chunks forever.
SampleChunkBuffer::SampleChunkBuffer(std::size_t cap, std::size_t chunkSize)
    : m_cap(cap), m_chunkSize(std::max<std::size_t>(chunkSize, 1))
{
}

bool SampleChunkBuffer::append(std::span<const float> samples)
{
    while (!samples.empty()) {
        if (m_chunks.empty() || m_chunks.back().size() == m_chunkSize) {
            m_chunks.emplace_back();
            m_chunks.back().reserve(m_chunkSize);
        }
        std::vector<float>& last = m_chunks.back();
        const std::size_t count = std::min(samples.size(), m_chunkSize - last.size());
        last.insert(last.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(count));
        m_size += count;
        samples = samples.subspan(count);
        dropOldestBeyondCap();
    }
    return m_size >= m_cap;
}

// Chunks that lie wholly within the excess are released; otherwise only the offset moves, and
// nothing is copied. With a cap of 5, chunks of 4 and 3 samples make an excess of 2: the offset
// becomes 2 and the size 5.
void SampleChunkBuffer::dropOldestBeyondCap()
{
    while (m_size > m_cap) {
        const std::size_t excess = m_size - m_cap;
        const std::size_t inFront = m_chunks.front().size() - m_frontOffset;
        if (inFront <= excess) {
            m_chunks.pop_front();
            m_frontOffset = 0;
            m_size -= inFront;
        } else {
            m_frontOffset += excess;
            m_size -= excess;
        }
    }
}

std::vector<float> SampleChunkBuffer::takeAll()
{
    std::vector<float> all;
    all.reserve(m_size);
    // Each chunk is released once copied, so a long recording is not held twice.
    std::size_t skip = m_frontOffset;
    while (!m_chunks.empty()) {
        const std::vector<float>& chunk = m_chunks.front();
        all.insert(all.end(), chunk.begin() + static_cast<std::ptrdiff_t>(skip), chunk.end());
        m_chunks.pop_front();
        skip = 0;
    }
    m_frontOffset = 0;
    m_size = 0;
    return all;
}

} // namespace qm
