// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "base/OneShot.h"
#include "base/WorkPool.h"

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

namespace qm {

// Runs `read(stop)` on `pool` while the calling thread waits for its result.
// A reader may sit in a library call that looks at no token (a converter, a
// PDF parse), so a stop of `token` ends the wait at once with
// CancellationError (never the reader's error) and stops the read at its next
// check; the read may outlive the wait and owns what it uses. The read's stop
// follows `token` and the pool's drain; a read the pool drops unstarted ends
// the wait with CancellationError too. Throws what `read` throws.
template <typename T>
T readWhileWaiting(WorkPool& pool, std::stop_token token, std::function<T(std::stop_token)> read)
{
    throwIfCancelled(token);
    // The read's own stop source: the caller's stop reaches it through the
    // callback, the pool's through the token the pool hands the job.
    auto stop = std::make_shared<std::stop_source>();
    OneShot<T> result;
    // Settles the wait when the job is dropped without running (the pool
    // drained first): the last copy of the job goes with it.
    struct DroppedUnread {
        // A constructor of its own: clang before 16 cannot make an aggregate
        // from parentheses, as make_shared does.
        explicit DroppedUnread(OneShot<T> settled) : result(std::move(settled)) {}
        DroppedUnread(const DroppedUnread&) = delete;
        DroppedUnread& operator=(const DroppedUnread&) = delete;
        OneShot<T> result;
        ~DroppedUnread()
        {
            if (!result.isSettled())
                result.fail(std::make_exception_ptr(CancellationError()));
        }
    };
    auto dropped = std::make_shared<DroppedUnread>(result);
    const std::stop_callback forward(token, [stop] { stop->request_stop(); });
    pool.start([stop, result, dropped, read = std::move(read)](std::stop_token poolStop) mutable {
        const std::stop_callback drained(poolStop, [stop] { stop->request_stop(); });
        const std::stop_token readStop = stop->get_token();
        // The pool's stop counts from the moment the drain asks for it: its
        // callback may not yet have reached the read's own source, and a read
        // that ended in that gap must still end in a cancellation.
        const auto stopped = [&readStop, &poolStop] { return readStop.stop_requested() || poolStop.stop_requested(); };
        try {
            throwIfCancelled(readStop);
            T value = read(readStop);
            if (stopped())
                throw CancellationError(); // a result finished after a stop is dropped
            result.resume(std::move(value));
        } catch (...) {
            result.fail(stopped() ? std::make_exception_ptr(CancellationError()) : std::current_exception());
        }
    });
    dropped.reset();
    return result.wait(token);
}

} // namespace qm
