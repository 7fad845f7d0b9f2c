// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace qm::test {

// How long the main thread's events were held up by its own work: the longest
// processor time the main thread spent between two ticks of a precise 1 ms
// timer, counting the time since the last tick. Work that should run on a
// worker shows here at its own length, while the time a busy machine keeps
// the thread waiting for a core does not. Create and read it on the main thread.
class MainThreadStalls {
public:
    MainThreadStalls()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            const qint64 now = threadMs();
            m_longest = std::max(m_longest, now - m_lastTick);
            m_lastTick = now;
        });
        m_lastTick = threadMs();
        m_ticks.start(1);
    }

    // Measures afresh from now, forgetting the gaps so far.
    void restart()
    {
        m_longest = 0;
        m_lastTick = threadMs();
    }
    qint64 longestMs() const { return std::max(m_longest, threadMs() - m_lastTick); }

private:
    static qint64 threadMs()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    }

    QTimer m_ticks;
    qint64 m_lastTick = 0;
    qint64 m_longest = 0;
};

} // namespace qm::test
