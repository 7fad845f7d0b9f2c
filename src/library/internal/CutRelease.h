// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/internal/CutItem.h"
#include "library/internal/LetGoQueue.h"

#include <utility>
#include <vector>

namespace qm::library {

// What a thread that builds a segment lets go of of the cut items, which the
// reading threads made: handed in bundles to the queue that frees them
// (LetGoQueue); without a queue it is freed at once.
class CutRelease {
public:
    explicit CutRelease(LetGoQueue* queue)
        : m_queue(queue)
    {
    }
    ~CutRelease() { flush(); }
    CutRelease(const CutRelease&) = delete;
    CutRelease& operator=(const CutRelease&) = delete;

    void add(CutItem cut)
    {
        if (!m_queue)
            return;
        m_held.push_back(std::move(cut));
        if (m_held.size() >= bundle)
            flush();
    }

private:
    void flush()
    {
        if (m_queue && !m_held.empty())
            m_queue->letGo(std::exchange(m_held, {}));
    }

    static constexpr std::size_t bundle = 64;
    LetGoQueue* m_queue;
    std::vector<CutItem> m_held;
};

} // namespace qm::library
