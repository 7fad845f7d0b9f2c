// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace qm {

// A stream that keeps only the newest value: a slow reader skips the values it
// missed and always sees the latest one. After `close` the reader drains the
// pending value (if any) and then receives nothing.
template <typename T>
class LatestValueChannel {
public:
    // Replaces any value not yet received. Ignored after close; returns false then.
    bool send(T value)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed)
                return false;
            m_pending = std::move(value);
        }
        m_changed.notify_all();
        return true;
    }

    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_all();
    }

    bool isClosed() const
    {
        std::lock_guard lock(m_mutex);
        return m_closed;
    }

    // Waits for the next value. No value means the channel is closed and drained.
    // Throws CancellationError when `token` is stopped first.
    std::optional<T> receive(std::stop_token token = {})
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait(lock, token, [this] { return m_pending.has_value() || m_closed; }))
            throw CancellationError();
        return take();
    }

    // The pending value, if any, without waiting.
    std::optional<T> tryReceive()
    {
        std::lock_guard lock(m_mutex);
        return take();
    }

private:
    std::optional<T> take()
    {
        std::optional<T> out = std::move(m_pending);
        m_pending.reset();
        return out;
    }

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<T> m_pending;
    bool m_closed = false;
};

} // namespace qm
