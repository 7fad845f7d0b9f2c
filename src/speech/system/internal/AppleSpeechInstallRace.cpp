// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/internal/AppleSpeechInstallRace.h"

#include <utility>

namespace qm {

// Settles the waiter with the first outcome, whichever of `attach` and `finish` comes first: the
// later of the two finds what the earlier one left and resumes the handle. `m_didFinish` stays set
// for good, so it also decides whether a timer handed in later is kept or stopped.
void AppleSpeechInstallRace::resume(Handle& handle, const Outcome& outcome)
{
    if (outcome)
        handle.fail(outcome);
    else
        handle.resume(true);
}

void AppleSpeechInstallRace::attach(Handle handle)
{
    std::optional<Outcome> pending;
    {
        std::lock_guard guard(m_lock);
        if (!m_pendingResult) {
            m_continuation = std::move(handle);
            return;
        }
        // Emptying the parked outcome leaves `m_didFinish` set, so a later `finish` still returns
        // false.
        pending = std::exchange(m_pendingResult, std::nullopt);
    }
    resume(handle, *pending);
}

bool AppleSpeechInstallRace::finish(Outcome outcome)
{
    std::optional<Handle> handle;
    {
        std::lock_guard guard(m_lock);
        if (m_didFinish)
            return false;
        m_didFinish = true;
        if (!m_continuation) {
            m_pendingResult = std::move(outcome);
            return true;
        }
        handle = std::exchange(m_continuation, std::nullopt);
    }
    resume(*handle, outcome);
    return true;
}

void AppleSpeechInstallRace::cancelTimeout()
{
    std::optional<std::stop_source> timer;
    {
        std::lock_guard guard(m_lock);
        timer = std::exchange(m_timeoutTask, std::nullopt);
    }
    if (timer)
        timer->request_stop();
}

void AppleSpeechInstallRace::setTimeoutTask(std::stop_source timer)
{
    {
        std::lock_guard guard(m_lock);
        // Once the race is decided, a timer stored here could miss its `cancelTimeout`; it is
        // stopped below instead.
        if (!m_didFinish) {
            m_timeoutTask = std::move(timer);
            return;
        }
    }
    timer.request_stop();
}

} // namespace qm
