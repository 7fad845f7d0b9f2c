// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/OneShot.h"

#include <optional>

namespace qm {

// The one pending answer to an agent's approval card, which the chat store
// keeps: the waiting agent gets a one-shot, and the card's yes, no or the
// answer's Stop takes it out before resuming it, so a double click or a yes
// racing a Stop resumes it once. Main thread only.
class AgentApprovalContinuation {
public:
    // A new wait; one still pending is cancelled first.
    OneShot<bool> begin();
    bool isWaiting() const { return m_pending.has_value(); }
    // Approves (true) or refuses (false); nothing when nothing waits.
    void resume(bool approved);
    // Ends the wait with a cancellation; nothing when nothing waits.
    void cancel();

private:
    std::optional<OneShot<bool>> m_pending;
};

} // namespace qm
