// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>

namespace qm::bench {

// The first three fields of /proc/loadavg and a newline: printed beside a
// figure measured on a shared machine, whose neighbours move it.
inline QByteArray machineLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown\n";
    return file.readAll().split(' ').mid(0, 3).join(' ') + '\n';
}

} // namespace qm::bench
