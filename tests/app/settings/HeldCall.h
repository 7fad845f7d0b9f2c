// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace qm::test {

// Where a fake's long call waits for the test: `hold` keeps the call's
// progress callback and, when asked to, waits until the test releases it or
// the job is stopped. The kept callback lets the test send a report after the
// call ended, as a late hop from another thread does.
template <typename Callback>
class HeldCall {
public:
    void hold(const Callback& callback, bool wait, std::stop_token token)
    {
        std::unique_lock lock(m_mutex);
        m_callback = callback;
        m_released.wait(lock, token, [&] { return !wait || m_release; });
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
    }
    // Calls the last kept callback, outside the lock.
    template <typename Report>
    void sendLate(const Report& report)
    {
        Callback callback;
        {
            std::lock_guard lock(m_mutex);
            callback = m_callback;
        }
        if (callback)
            callback(report);
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_released;
    bool m_release = false;
    Callback m_callback;
};

} // namespace qm::test
