// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace qm {

// Reads the kernel's tables that tell who holds which TCP socket: the socket
// tables /proc/net/tcp and /proc/net/tcp6, and the link targets of a process's
// open descriptors ("socket:[<inode>]" for a socket). Tests derive from it to
// serve tables of their own. Any thread.
class ProcSocketTables {
public:
    virtual ~ProcSocketTables() = default;

    // The whole table; empty when it cannot be read.
    virtual QByteArray socketTable(bool ipv6) const;
    // The link targets in /proc/<pid>/fd; empty when the process is gone or
    // not ours to read.
    virtual QStringList descriptorTargets(qint64 pid) const;

    static std::shared_ptr<ProcSocketTables> system();
};

} // namespace qm
