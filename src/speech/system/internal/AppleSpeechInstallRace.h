// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/OneShot.h"

#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>

namespace qm {

// The one-shot decision of a model installation wait: the first of the
// download's end, the ceiling and cancellation decides; later outcomes are
// dropped. An outcome decided before the waiter's handle is attached is parked
// until `attach`. The lock only guards the fields: handles are resumed and
// tasks stopped after it is released, since the cancelling thread may be any.
class AppleSpeechInstallRace {
public:
    // A null pointer is success; anything else is the failure to raise.
    using Outcome = std::exception_ptr;
    using Handle = OneShot<bool>;

    void attach(Handle handle);
    // Whether this call decided the race.
    bool finish(Outcome outcome);
    void cancelTimeout();
    void setTimeoutTask(std::stop_source timer);

private:
    static void resume(Handle& handle, const Outcome& outcome);

    std::mutex m_lock;
    std::optional<Handle> m_continuation;
    std::optional<Outcome> m_pendingResult;
    std::optional<std::stop_source> m_timeoutTask;
    bool m_didFinish = false;
};

} // namespace qm
