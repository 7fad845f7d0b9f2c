// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "base/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>

namespace qm::test {

// A clock that only moves when the test moves it, like ManualClock, and whose
// move returns only once every sleeper has looked at the new time: a sleeper
// whose deadline came has left its sleep, the others sleep on. So a test can
// check that something did not happen yet right after moving the time, with
// nothing left to wait for. Code that reads the time in a loop instead of
// sleeping on it is seen through the reads counted since the last move.
class SettlingClock final : public Clock {
public:
    TimePoint now() const override
    {
        std::lock_guard lock(m_mutex);
        ++m_readsSinceMove;
        return m_now;
    }

    void sleepUntil(TimePoint deadline, std::stop_token token) override
    {
        std::unique_lock lock(m_mutex);
        ++m_sleepers;
        std::uint64_t seen = m_moves;
        const auto look = [&] {
            if (seen != m_moves) {
                seen = m_moves;
                --m_behind;
                m_changed.notify_all();
            }
        };
        m_changed.notify_all();
        const bool reached = m_changed.wait(lock, token, [&] {
            look();
            return m_now >= deadline;
        });
        look();
        --m_sleepers;
        m_changed.notify_all();
        if (!reached)
            throw CancellationError();
    }

    void advance(Duration by)
    {
        std::unique_lock lock(m_mutex);
        m_now += by;
        ++m_moves;
        m_readsSinceMove = 0;
        m_behind = m_sleepers;
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_behind == 0; }))
            ADD_FAILURE() << m_behind << " sleepers never looked at the clock's new time";
    }

    // Blocks until `count` threads sleep on this clock, so a test moves time
    // only once the code under test waits on it; false after `timeout`.
    bool waitForSleepers(int count, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_sleepers >= count; });
    }
    int sleepers() const
    {
        std::lock_guard lock(m_mutex);
        return m_sleepers;
    }
    // How often the time was read since it last moved.
    int readsSinceMove() const
    {
        std::lock_guard lock(m_mutex);
        return m_readsSinceMove;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    TimePoint m_now{};
    int m_sleepers = 0;
    std::uint64_t m_moves = 0; // how often the time moved
    int m_behind = 0;          // sleepers yet to look at the latest move
    mutable int m_readsSinceMove = 0;
};

} // namespace qm::test
