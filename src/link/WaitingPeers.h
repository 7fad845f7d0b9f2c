// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkClock.h"
#include "link/LinkTransport.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

// The connections this computer accepted that have not yet sent their hello.
// Naming the pairing proves nothing (its id is advertised to the whole
// network), so a connection that does so and then keeps silent must not hold
// the paired phone's place: a few such connections wait side by side, and
// the first whose hello opens under the pairing's keys becomes the one
// connection. Each keeps the timer of its wait.
class WaitingPeers {
public:
    using PeerId = LinkTransport::PeerId;

    // Adds `peer`. When every place is taken, the oldest waiting connection
    // of the same address gives up its place, or else the oldest of all: its
    // peer is returned, for the caller to close.
    std::optional<PeerId> add(PeerId peer, const QString& address, std::unique_ptr<LinkTimer> wait);
    // Removes `peer` and returns its address; none when it was not waiting.
    std::optional<QString> take(PeerId peer);
    bool contains(PeerId peer) const { return m_entries.count(peer) > 0; }
    // Removes every waiting connection and returns their peers.
    std::vector<PeerId> takeAll();

    static constexpr std::size_t places = 4;

private:
    struct Entry {
        QString address;
        std::unique_ptr<LinkTimer> wait;
    };
    // By peer number, which grows: the first entry has waited longest.
    std::map<PeerId, Entry> m_entries;
};

} // namespace qm
