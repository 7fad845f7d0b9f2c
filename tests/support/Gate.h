// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace qm::test {

// A door where a fake holds the code under test (a slow read, a download in
// progress) until the test opens it, so a test orders events by opening the
// door instead of sleeping. A test can wait until someone is held there.
class Gate {
public:
    enum class State { closed, open };

    explicit Gate(State state = State::closed) : m_open(state == State::open) {}
    // Lets everyone held through and waits until they have left, so a test
    // that ends early never leaves a worker held at a door that is gone.
    ~Gate()
    {
        open();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held == 0; });
    }

    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    // Lets `count` more callers through while it stays closed.
    void allow(int count)
    {
        {
            std::lock_guard lock(m_mutex);
            m_allowed += count;
        }
        m_changed.notify_all();
    }

    // Waits while closed; throws CancellationError when `token` stops first.
    void pass(std::stop_token token = {})
    {
        std::unique_lock lock(m_mutex);
        ++m_held;
        m_changed.notify_all();
        const bool opened = m_changed.wait(lock, token, [this] { return m_open || m_allowed > 0; });
        --m_held;
        if (opened && !m_open)
            --m_allowed;
        m_changed.notify_all();
        if (!opened)
            throw CancellationError();
    }

    // Blocks until `count` callers are held; false after `timeout`, a limit
    // against a hang that nothing waits out on purpose.
    bool waitForHeld(int count, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_held >= count; });
    }
    int held() const
    {
        std::lock_guard lock(m_mutex);
        return m_held;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_open;
    int m_allowed = 0;
    int m_held = 0;
};

} // namespace qm::test
