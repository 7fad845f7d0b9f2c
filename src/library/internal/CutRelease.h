// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/SerialWorkQueue.h"
#include "library/internal/CutItem.h"

#include <memory>
#include <utility>
#include <vector>

namespace qm::library {

// What a thread that builds a segment lets go of of the cut items, which the
// reading threads made: handed in bundles to a queue that frees them, since
// freeing another thread's memory waits for that thread's allocator; without
// a queue it is freed at once.
class CutRelease {
public:
    explicit CutRelease(SerialWorkQueue* queue)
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
        if (!m_queue || m_held.empty())
            return;
        m_queue->post([held = std::make_shared<std::vector<CutItem>>(std::exchange(m_held, {}))]() mutable {
            held.reset();
        });
    }

    static constexpr std::size_t bundle = 64;
    SerialWorkQueue* m_queue;
    std::vector<CutItem> m_held;
};

} // namespace qm::library
