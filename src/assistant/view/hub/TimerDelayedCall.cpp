// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimerDelayedCall.h"

namespace qm {

TimerDelayedCall::TimerDelayedCall()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The work may start the call again, so it is moved out first.
        auto work = std::exchange(m_work, nullptr);
        if (work)
            work();
    });
}

void TimerDelayedCall::start(std::chrono::milliseconds delay, std::function<void()> work)
{
    m_work = std::move(work);
    m_timer.start(delay);
}

void TimerDelayedCall::cancel()
{
    m_timer.stop();
    m_work = nullptr;
}

} // namespace qm
