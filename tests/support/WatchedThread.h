// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm::test {

// A thread of the test seen from outside. A caller that joins work already in
// flight (a second load of the same model) gives no sign that it arrived; once
// it has marked itself, the test can see it asleep in a wait and go on then,
// instead of sleeping for a while in the hope that it has arrived.
class WatchedThread {
public:
    // Called on the watched thread itself, before the call to watch.
    void markCurrent() { m_id.store(static_cast<pid_t>(::syscall(SYS_gettid))); }

    // Whether the marked thread sleeps in a futex wait (a lock, a condition
    // variable, a future) now, as the kernel reports it.
    bool isWaiting() const
    {
        const pid_t id = m_id.load();
        if (id == 0)
            return false;
        QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(id));
        if (!call.open(QIODevice::ReadOnly))
            return false;
        return call.readAll().split(' ').value(0).trimmed() == QByteArray::number(SYS_futex);
    }

    // For a test's worker, which cannot run the main thread's events: looks
    // until the marked thread waits, and fails after `limit`, a bound against
    // a hang only.
    bool awaitWaiting(std::chrono::milliseconds limit = std::chrono::seconds(20)) const
    {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (!isWaiting()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

private:
    std::atomic<pid_t> m_id{0};
};

} // namespace qm::test
