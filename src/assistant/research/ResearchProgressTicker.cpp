// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/ResearchProgressTicker.h"

#include "base/MainThread.h"

namespace qm {

// Repeats an action by chaining one-shot timers: the timer queue waits, the main thread runs the
// action, then the next wait is posted. The state lives apart from the ticker, so a late callback
// can find it gone or cancelled.
struct ResearchProgressTicker::Shared {
    std::shared_ptr<SerialWorkQueue> timers;
    std::function<void()> action;
    std::shared_ptr<SerialWorkQueue::ScheduledWork> next;
    bool cancelled = false; // main thread
};

ResearchProgressTicker::ResearchProgressTicker(std::shared_ptr<SerialWorkQueue> timers, std::function<void()> action)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->timers = std::move(timers);
    m_shared->action = std::move(action);
    schedule(m_shared);
}

ResearchProgressTicker::~ResearchProgressTicker()
{
    cancel();
}

void ResearchProgressTicker::cancel()
{
    m_shared->cancelled = true;
    m_shared->action = nullptr;
    if (m_shared->next)
        m_shared->next->cancel();
}

void ResearchProgressTicker::schedule(const std::shared_ptr<Shared>& shared)
{
    // The queue holds the ticker weakly: a cancelled ticker is released at once.
    std::weak_ptr<Shared> weak = shared;
    // Counted from now, not from the previous due time: after an action taking 40 ms, the next
    // tick falls due 290 ms after that action began.
    const Clock::TimePoint due = shared->timers->clock().now() + interval;
    shared->next = shared->timers->postAt(due, [weak] {
        postToMainThread([weak] {
            const std::shared_ptr<Shared> alive = weak.lock();
            if (!alive || alive->cancelled)
                return;
            alive->action();
            if (!alive->cancelled)
                schedule(alive);
        });
    });
}

} // namespace qm
