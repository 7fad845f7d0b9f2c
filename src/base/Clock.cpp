// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Clock.h"

#include "base/CancellationError.h"

namespace qm {

namespace {

// Waits on the steady clock, so wall-clock changes move no deadline; cancellableSleep turns its
// duration into one.
class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }

    void sleepUntil(TimePoint deadline, std::stop_token token) override
    {
        // Local to each call: nothing notifies the condition variable, so only the deadline or the
        // token ends the wait.
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // Spurious wake-ups are absorbed by the loop; a stop wakes us at once.
        while (!token.stop_requested() && std::chrono::steady_clock::now() < deadline)
            wake.wait_until(lock, token, deadline, [] { return false; });
        // A stop that arrives just as the deadline passes still throws.
        throwIfCancelled(token);
    }
};

} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

void cancellableSleep(Clock::Duration duration, std::stop_token token, Clock& clock)
{
    // Throws on an earlier stop even when the duration is zero.
    throwIfCancelled(token);
    clock.sleepUntil(clock.now() + duration, std::move(token));
}

} // namespace qm
