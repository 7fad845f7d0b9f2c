// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AgentApprovalContinuation.h"

namespace qm {

// Keeps at most one wait: begin() cancels the old one before storing a copy of the new one, and
// resume() and cancel() empty the slot before completing it. So isWaiting() is already false, and
// a new begin() is possible, for code that runs during the completion.
OneShot<bool> AgentApprovalContinuation::begin()
{
    cancel();
    OneShot<bool> wait;
    m_pending = wait;
    return wait;
}

void AgentApprovalContinuation::resume(bool approved)
{
    if (std::optional<OneShot<bool>> pending = std::exchange(m_pending, std::nullopt))
        pending->resume(approved);
}

void AgentApprovalContinuation::cancel()
{
    if (std::optional<OneShot<bool>> pending = std::exchange(m_pending, std::nullopt))
        pending->fail(std::make_exception_ptr(CancellationError()));
}

} // namespace qm
