// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace qm::test {

// How long the main thread's events were held up: the longest gap between the
// ticks of a precise 1 ms timer, counting the time since the last tick. Work
// that should run on a worker shows here as a gap of its own length.
class MainThreadStalls {
public:
    MainThreadStalls()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_ticks.start(1);
    }

    // Measures afresh from now, forgetting the gaps so far.
    void restart()
    {
        m_longest = 0;
        m_sinceTick.restart();
    }
    qint64 longestMs() const { return std::max(m_longest, m_sinceTick.elapsed()); }

private:
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

} // namespace qm::test
