// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/WaitingPeers.h"

#include <algorithm>

namespace qm {

std::optional<WaitingPeers::PeerId> WaitingPeers::add(PeerId peer, const QString& address,
                                                      std::unique_ptr<LinkTimer> wait)
{
    std::optional<PeerId> displaced;
    if (m_entries.size() >= places) {
        const auto sameAddress = std::find_if(m_entries.begin(), m_entries.end(),
                                              [&](const auto& entry) { return entry.second.address == address; });
        const auto leaving = sameAddress != m_entries.end() ? sameAddress : m_entries.begin();
        displaced = leaving->first;
        m_entries.erase(leaving);
    }
    m_entries.insert_or_assign(peer, Entry{address, std::move(wait)});
    return displaced;
}

std::optional<QString> WaitingPeers::take(PeerId peer)
{
    const auto it = m_entries.find(peer);
    if (it == m_entries.end())
        return std::nullopt;
    QString address = it->second.address;
    m_entries.erase(it);
    return address;
}

std::vector<WaitingPeers::PeerId> WaitingPeers::takeAll()
{
    std::vector<PeerId> peers;
    for (const auto& entry : m_entries)
        peers.push_back(entry.first);
    m_entries.clear();
    return peers;
}

} // namespace qm
