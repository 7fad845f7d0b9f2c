// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProcSocketTables.h"

#include <QString>

#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace qm {

// Who listens at a loopback address and port. On a machine shared by several
// users anyone may bind 127.0.0.1:<port> first; before data that belongs to
// the user goes to a local server, the caller makes sure the listening socket
// is the user's own (its entry in the kernel's socket table carries the
// user's id), and for a server it started, that the socket is one of its
// child's descriptors. A listener on the wildcard address also answers at the
// loopback address and is counted. Any thread.
class LoopbackListenerOwnership {
public:
    enum class Owner {
        nobody,      // no listening socket at the address and port
        currentUser, // every listening socket there carries `uid`
        anotherUser, // at least one does not
    };
    struct Listener {
        uid_t uid = 0;
        quint64 inode = 0;
    };

    explicit LoopbackListenerOwnership(std::shared_ptr<ProcSocketTables> tables = ProcSocketTables::system());

    // `host` is "127.0.0.1", "localhost" or "::1" (any other host has no listener here).
    std::vector<Listener> listeners(const QString& host, quint16 port) const;
    Owner owner(const QString& host, quint16 port, uid_t uid) const;
    Owner ownerForCurrentUser(const QString& host, quint16 port) const;
    // The user whose socket is the client end of a loopback connection from
    // `clientPort` to a server at `serverPort` (its entry: that local port,
    // that remote port, established); none when the tables do not show it.
    std::optional<uid_t> clientOwner(quint16 clientPort, quint16 serverPort) const;
    // True when a listener at the address and port is an open descriptor of `pid`.
    bool isListeningProcess(qint64 pid, const QString& host, quint16 port) const;

private:
    std::shared_ptr<ProcSocketTables> m_tables;
};

} // namespace qm
