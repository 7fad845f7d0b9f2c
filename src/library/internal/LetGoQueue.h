// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/SerialWorkQueue.h"

#include <atomic>
#include <memory>
#include <utility>

namespace qm::library {

// Frees what a start without the index lets go of that the reading threads
// made, on a thread of its own: freeing another thread's memory waits for
// that thread's allocator, which the reading threads hold most of the time,
// and the load and the segments' builders waited there for half of such a
// start on a loaded machine. At most a few bundles wait to be freed: past
// them a bundle is freed where it is let go of, so that a queue that falls
// behind never holds more than those.
class LetGoQueue {
public:
    template <typename Bundle>
    void letGo(Bundle&& bundle)
    {
        if (m_waiting.load() >= mostWaiting)
            return; // freed here, as the bundle goes
        ++m_waiting;
        m_queue.post([this, held = std::make_shared<std::decay_t<Bundle>>(std::forward<Bundle>(bundle))]() mutable {
            held.reset();
            --m_waiting;
        });
    }

private:
    static constexpr int mostWaiting = 8;
    std::atomic<int> m_waiting{0};
    // Last: it stops its thread, dropping what waits, before the count goes.
    SerialWorkQueue m_queue;
};

} // namespace qm::library
