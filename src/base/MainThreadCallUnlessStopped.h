// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/MainThread.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace qm {

namespace internal {

// A call handed to the main thread, and how far it got.
template <typename T>
struct MainThreadHandover {
    enum class State { waiting, running, ran, dropped };
    std::mutex mutex;
    std::condition_variable_any settled;
    State state = State::waiting;
    bool abandoned = false;
    std::optional<T> result;
    std::exception_ptr error;

    void settle(State next)
    {
        std::lock_guard lock(mutex);
        state = next;
        settled.notify_all();
    }
};

// Goes with the posted call: when that is destroyed unrun (no application
// object any more), the waiting worker stops waiting.
template <typename T>
struct MainThreadDropNotice {
    explicit MainThreadDropNotice(std::shared_ptr<MainThreadHandover<T>> handedOver) : handover(std::move(handedOver)) {}
    MainThreadDropNotice(const MainThreadDropNotice&) = delete;
    MainThreadDropNotice& operator=(const MainThreadDropNotice&) = delete;
    ~MainThreadDropNotice()
    {
        std::lock_guard lock(handover->mutex);
        if (handover->state == MainThreadHandover<T>::State::waiting)
            handover->state = MainThreadHandover<T>::State::dropped;
        handover->settled.notify_all();
    }
    std::shared_ptr<MainThreadHandover<T>> handover;
};

} // namespace internal

// Runs `work` on the main thread and returns its result (at once when called
// there). The wait ends without a result when `stop` is requested first, or
// when no application object is left to run the work: a worker whose pool
// drains from the main thread never waits for that thread. Work given up on
// before it started never starts; work already running finishes on the main
// thread and its result is dropped, so it captures what it uses by value.
// What the work throws is thrown here.
template <typename T>
std::optional<T> callOnMainThreadUnlessStopped(std::function<T()> work, std::stop_token stop)
{
    using Handover = internal::MainThreadHandover<T>;
    if (isMainThread())
        return work();
    if (stop.stop_requested())
        return std::nullopt;
    auto handover = std::make_shared<Handover>();
    auto notice = std::make_shared<internal::MainThreadDropNotice<T>>(handover);
    postToMainThread([notice, work = std::move(work)] {
        Handover& call = *notice->handover;
        {
            std::lock_guard lock(call.mutex);
            if (call.abandoned)
                return;
            call.state = Handover::State::running;
        }
        try {
            T result = work();
            std::lock_guard lock(call.mutex);
            call.result = std::move(result);
        } catch (...) {
            std::lock_guard lock(call.mutex);
            call.error = std::current_exception();
        }
        call.settle(Handover::State::ran);
    });
    notice.reset();
    std::unique_lock lock(handover->mutex);
    handover->settled.wait(lock, stop, [&] {
        return handover->state == Handover::State::ran || handover->state == Handover::State::dropped;
    });
    if (handover->state != Handover::State::ran) {
        handover->abandoned = true;
        return std::nullopt;
    }
    if (handover->error)
        std::rethrow_exception(handover->error);
    return std::move(handover->result);
}

} // namespace qm
