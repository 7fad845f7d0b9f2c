// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

// The audio queue between one producer and one consumer of a live session:
// arrays of samples in arrival order, of which only the newest `capacity`
// that wait are kept. Putting never blocks; a put into a full queue drops
// the oldest waiting array.
class NewestSampleQueue {
public:
    static constexpr std::size_t defaultCapacity = 8;

    explicit NewestSampleQueue(std::size_t capacity = defaultCapacity);

    // Ignored once the queue is finished.
    void put(std::vector<float> samples);
    // No more arrays will come; the consumer still gets those that wait.
    void finish();
    // The oldest waiting array; blocks until one arrives. None once the queue
    // is finished and empty, or when `token` stops the wait.
    std::optional<std::vector<float>> take(std::stop_token token = {});

    std::size_t waitingCount() const;

private:
    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::deque<std::vector<float>> m_waiting;
    bool m_finished = false;
};

} // namespace qm
