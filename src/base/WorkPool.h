// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ReceiverLife.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace qm {

// Threads of an owner's own for long work (a read, a model load, a network
// request), instead of Qt's global pool, which also draws the window. Each
// job gets a stop token that is requested when the pool drains or the
// application starts to quit, whichever comes first; a job started
// with an owner hands its result to `done` on the owner's thread, and only
// while both the owner and the pool live and the pool is not draining, so a
// view that has gone, or a quitting application, never receives it.
// Destroying the pool drains it: it asks every job to stop and waits for
// those running; what never started is dropped.
class WorkPool {
public:
    explicit WorkPool(int threads = 1);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Runs `work(stop)` on the pool; nothing once the pool drains.
    void start(std::function<void(std::stop_token)> work);

    // Runs `work(stop)` on the pool, then `done(result)` (or `done()` for
    // work that returns nothing) on `owner`'s thread.
    template <typename Work, typename Done>
    void start(QObject* owner, Work work, Done done);

    // Asks every job to stop, waits for those running and drops the rest;
    // later starts run nothing. For the quit sequence and for tests.
    void drain();
    bool isDraining() const;

    // Drains every pool of the process that is still alive: all are told to
    // stop, then each is waited for, the main thread's queued calls served
    // meanwhile (a job may be waiting for one). A shared service's pool lives
    // as long as the process; the end of the application (after its event
    // loop, before the objects the jobs read go with the static objects)
    // calls this, so no job runs while they are destroyed. Main thread.
    static void drainEveryPool();

    // The threads and the stop of one pool (WorkPool.cpp): the list of live
    // pools holds them too.
    struct Threads;

private:
    std::shared_ptr<Threads> m_threads;
};

template <typename Work, typename Done>
void WorkPool::start(QObject* owner, Work work, Done done)
{
    // Watched from here, on the starting thread, so an owner that goes even
    // before the job runs is seen as gone.
    auto receiver = std::make_shared<ReceiverLife>(owner);
    start([receiver, work = std::move(work), done = std::move(done)](std::stop_token stop) mutable {
        // Delivered through the owner's event loop, and only while the owner
        // lives; the token, read again on delivery, says whether the pool drained.
        const auto deliver = [&](auto call) {
            if (stop.stop_requested())
                return;
            receiver->postWhileAlive([stop, call = std::move(call)]() mutable {
                if (!stop.stop_requested())
                    call();
            });
        };
        if constexpr (std::is_void_v<std::invoke_result_t<Work&, std::stop_token>>) {
            work(stop);
            deliver([done = std::move(done)]() mutable { done(); });
        } else {
            auto result = work(stop);
            deliver([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
        }
    });
}

} // namespace qm
