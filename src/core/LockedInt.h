// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <mutex>

namespace qm {

// One signed 64-bit integer shared between a working task and the thread that
// cancels or observes it; every read and write happens under the box's lock.
// The initial value is the creator's (the download paths start from -2).
class LockedInt {
public:
    explicit LockedInt(qint64 initial) : m_value(initial) {}
    LockedInt(const LockedInt&) = delete;
    LockedInt& operator=(const LockedInt&) = delete;

    qint64 value() const
    {
        std::lock_guard lock(m_lock);
        return m_value;
    }

    void setValue(qint64 value)
    {
        std::lock_guard lock(m_lock);
        m_value = value;
    }

    // Stores `value` and returns the value it replaced, in one step under the lock.
    qint64 exchange(qint64 value)
    {
        std::lock_guard lock(m_lock);
        const qint64 previous = m_value;
        m_value = value;
        return previous;
    }

private:
    mutable std::mutex m_lock;
    qint64 m_value;
};

} // namespace qm
