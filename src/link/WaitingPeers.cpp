// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/WaitingPeers.h"

#include <algorithm>

namespace qm {

// Decides which connections may wait, using one ordered map whose entries own their timers. An
// admission frees at most one place, by equal address or else by failure count, before the
// newcomer is stored. Removing an entry by any path also destroys its timer.
WaitingPeers::Admission WaitingPeers::add(PeerId peer, const QString& address, int failures,
                                          std::unique_ptr<LinkTimer> wait)
{
    Admission admission;
    const auto sameAddress = std::find_if(m_entries.begin(), m_entries.end(),
                                          [&](const auto& entry) { return entry.second.address == address; });
    if (sameAddress != m_entries.end()) {
        admission.displaced = sameAddress->first;
        m_entries.erase(sameAddress);
    } else if (m_entries.size() >= places) {
        // The map holds at least 16 entries here, so the iterator can be dereferenced.
        const auto leaving = mostFailed();
        // With a highest count of 2, a newcomer with 3 is refused and one with 2 gets the place.
        if (leaving->second.failures < failures) {
            admission.refusedForFailures = true;
            return admission;
        }
        // The most failed has not failed either: every waiting address is
        // unfailed, and none of them makes way.
        if (leaving->second.failures == 0)
            return admission;
        // Peer and address are copied out before the erase, which invalidates the iterator.
        admission.displaced = leaving->first;
        admission.outplacedAddress = leaving->second.address;
        m_entries.erase(leaving);
    }
    m_entries.insert_or_assign(peer, Entry{address, failures, std::move(wait)});
    admission.admitted = true;
    return admission;
}

WaitingPeers::Entries::iterator WaitingPeers::mostFailed()
{
    // max_element keeps the first of equals, and the map runs oldest first.
    return std::max_element(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
        return a.second.failures < b.second.failures;
    });
}

std::optional<QString> WaitingPeers::take(PeerId peer)
{
    const auto it = m_entries.find(peer);
    if (it == m_entries.end())
        return std::nullopt;
    // A copy, because the erase destroys the entry that holds the string.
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
