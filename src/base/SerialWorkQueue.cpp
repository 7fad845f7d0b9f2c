// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/SerialWorkQueue.h"

#include "base/CancellationError.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

namespace qm {

// Shared with the thread, so a thread left running after its queue object is
// gone still has what it touches on its way out.
struct SerialWorkQueue::State {
    struct Delayed {
        Clock::TimePoint when;
        std::function<void()> work;
        std::shared_ptr<ScheduledWork> handle;
    };

    explicit State(Clock& c) : clock(c) {}

    // Under `mutex`: interrupts a sleep on the clock when new work arrives.
    void wake() { sleepInterrupt.request_stop(); }

    // Delayed work that is due runs before immediate work posted after it fell
    // due, so a caller that moves the clock and then syncs sees it done.
    std::optional<std::function<void()>> nextDue(std::optional<Clock::TimePoint>& sleepUntil)
    {
        sleepUntil.reset();
        std::erase_if(delayed, [](const Delayed& d) { return d.handle->isCancelled(); });
        const auto earliest = std::min_element(delayed.begin(), delayed.end(),
                                               [](const Delayed& a, const Delayed& b) { return a.when < b.when; });
        if (earliest != delayed.end() && clock.now() >= earliest->when) {
            Delayed due = std::move(*earliest);
            delayed.erase(earliest);
            return [work = std::move(due.work), handle = std::move(due.handle)] {
                if (!handle->isCancelled())
                    work();
            };
        }
        if (!immediate.empty()) {
            auto work = std::move(immediate.front());
            immediate.pop_front();
            return work;
        }
        if (earliest != delayed.end())
            sleepUntil = earliest->when;
        return std::nullopt;
    }

    Clock& clock;
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<std::function<void()>> immediate;
    std::vector<Delayed> delayed;
    std::stop_source sleepInterrupt;
};

SerialWorkQueue::SerialWorkQueue(Clock& clock)
    : m_state(std::make_shared<State>(clock))
    , m_thread([state = m_state](std::stop_token stop) { run(state, std::move(stop)); })
{
}

SerialWorkQueue::~SerialWorkQueue()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_thread.request_stop();
        m_state->wake();
        m_state->immediate.clear();
        m_state->delayed.clear();
    }
    m_state->changed.notify_all();
    // A thread cannot join itself. Destroyed on its own thread (the last owner
    // let go inside an item), the queue lets its thread go instead: it is told
    // to stop, touches nothing but the shared state, and nothing else posted
    // to it runs.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach(); // it ends as soon as the current item returns
    else
        m_thread.join();
}

Clock& SerialWorkQueue::clock() const
{
    return m_state->clock;
}

void SerialWorkQueue::post(std::function<void()> work)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->immediate.push_back(std::move(work));
        m_state->wake();
    }
    m_state->changed.notify_all();
}

std::shared_ptr<SerialWorkQueue::ScheduledWork> SerialWorkQueue::postAt(Clock::TimePoint when, std::function<void()> work)
{
    auto handle = std::make_shared<ScheduledWork>();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->delayed.push_back({when, std::move(work), handle});
        m_state->wake();
    }
    m_state->changed.notify_all();
    return handle;
}

void SerialWorkQueue::sync()
{
    std::promise<void> reached;
    std::future<void> done = reached.get_future();
    post([&reached] { reached.set_value(); });
    done.wait();
}

void SerialWorkQueue::run(const std::shared_ptr<State>& state, std::stop_token stop)
{
    std::unique_lock lock(state->mutex);
    while (!stop.stop_requested()) {
        std::optional<Clock::TimePoint> sleepUntil;
        if (auto work = state->nextDue(sleepUntil)) {
            lock.unlock();
            (*work)();
            work.reset(); // drop what the item captured before taking the lock again
            lock.lock();
            continue;
        }
        if (!sleepUntil) {
            state->changed.wait(lock, stop, [&] { return !state->immediate.empty() || !state->delayed.empty(); });
            continue;
        }
        state->sleepInterrupt = std::stop_source();
        const std::stop_token interrupt = state->sleepInterrupt.get_token();
        lock.unlock();
        try {
            state->clock.sleepUntil(*sleepUntil, interrupt);
        } catch (const CancellationError&) {
            // new work or the stop: look again
        }
        lock.lock();
    }
}

} // namespace qm
