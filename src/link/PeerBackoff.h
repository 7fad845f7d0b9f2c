// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

namespace qm {

// Addresses whose connection failed a check before the handshake: any device
// on the local network can open one, so such a failure drops that connection
// alone and refuses the address for a while, 1 s after the first failure and
// twice as long after each further one, at most 30 s.
class PeerBackoff {
public:
    bool allows(const QString& address, double now) const;
    void failed(const QString& address, double now);
    void succeeded(const QString& address);
    // How many checks the address failed since its last success.
    int failures(const QString& address) const;

private:
    struct Entry {
        double until = 0;
        double delay = 0;
        int failures = 0;
    };
    QHash<QString, Entry> m_entries;
};

} // namespace qm
