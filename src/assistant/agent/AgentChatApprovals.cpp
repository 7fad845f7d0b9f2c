// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AgentChatApprovals.h"

namespace qm {

// Looks up and adds pairs of chat and action in one set, with the mutex held for each access. An
// approval given in one chat therefore does not count in another, and adding the same pair twice
// changes nothing.
bool AgentChatApprovals::contains(const QUuid& chat, const QString& action) const
{
    std::lock_guard lock(m_mutex);
    return m_approved.count({chat, action}) > 0;
}

void AgentChatApprovals::add(const QUuid& chat, const QString& action)
{
    std::lock_guard lock(m_mutex);
    m_approved.insert({chat, action});
}

} // namespace qm
