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
// the paired phone's place: such connections wait side by side, each
// address holds one place at most, and the first whose hello opens under the
// pairing's keys becomes the one connection. Each keeps the timer of its wait.
class WaitingPeers {
public:
    using PeerId = LinkTransport::PeerId;

    struct Admission {
        bool admitted = false;
        // The connection that gave up its place, for the caller to close.
        std::optional<PeerId> displaced;
        // Its address, when it lost its place to another address: it named
        // the pairing and never proved the key, which counts against it.
        std::optional<QString> outplacedAddress;
        // Refused because its address failed more often than any waiting
        // one, which counts against it; a connection refused only for want
        // of a place did nothing wrong and is not counted.
        bool refusedForFailures = false;
    };

    // Admits `peer`, whose address failed the key `failures` times since its
    // last success. A newer connection from the same address takes the older
    // one's place. When every place is held by other addresses, the one whose
    // address failed most often (the oldest among equals) gives up its place,
    // but only to an address that failed no more often, and never when it
    // has not failed at all: a phone that has not failed keeps its place
    // however many new addresses name the pairing, and the newcomer is
    // refused until a place is free.
    Admission add(PeerId peer, const QString& address, int failures, std::unique_ptr<LinkTimer> wait);
    // Removes `peer` and returns its address; none when it was not waiting.
    std::optional<QString> take(PeerId peer);
    bool contains(PeerId peer) const { return m_entries.count(peer) > 0; }
    // Removes every waiting connection and returns their peers.
    std::vector<PeerId> takeAll();

    // Room for every device of a busy home or office network: a newcomer is
    // refused only when this many other addresses wait, and none of them
    // has failed.
    static constexpr std::size_t places = 16;

private:
    struct Entry {
        QString address;
        int failures = 0;
        std::unique_ptr<LinkTimer> wait;
    };
    using Entries = std::map<PeerId, Entry>;
    Entries::iterator mostFailed();

    // By peer number, which grows: the first entry has waited longest.
    Entries m_entries;
};

} // namespace qm
