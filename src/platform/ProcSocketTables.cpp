// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcSocketTables.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace qm {

// Reads the kernel's socket tables and a process's descriptor links afresh on each call, keeping
// nothing in between. A failure shows as an empty or shorter result, not as an error.
QByteArray ProcSocketTables::socketTable(bool ipv6) const
{
    QFile file(ipv6 ? QStringLiteral("/proc/net/tcp6") : QStringLiteral("/proc/net/tcp"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList ProcSocketTables::descriptorTargets(qint64 pid) const
{
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    QStringList targets;
    // The targets are read raw: "socket:[…]" names no file, and Qt would make it a path.
    for (const QString& name : QDir(folder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + name);
        char target[256];
        // readlink writes no terminating zero, so the length it returns bounds the text below.
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        // A descriptor closed since the folder was listed gives -1 here and is left out.
        if (length > 0)
            targets.append(QString::fromLocal8Bit(target, length));
    }
    return targets;
}

std::shared_ptr<ProcSocketTables> ProcSocketTables::system()
{
    static const auto tables = std::make_shared<ProcSocketTables>();
    return tables;
}

} // namespace qm
