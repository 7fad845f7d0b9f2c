// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

namespace qm {

// One pending call on the main thread after a delay: starting it again
// replaces the pending call and restarts the wait. Production code uses a
// timer (`TimerDelayedCall`); tests pass a manual one and move time
// themselves, so no test waits out the delay.
class DelayedCall {
public:
    virtual ~DelayedCall() = default;
    virtual void start(std::chrono::milliseconds delay, std::function<void()> work) = 0;
    // Drops the pending call, if any.
    virtual void cancel() = 0;
};

} // namespace qm
