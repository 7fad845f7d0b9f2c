// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/UnreadableFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace qm {

namespace {

bool isPresentAt(int folder, const QByteArray& name)
{
    struct stat status {};
    return ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// Renames without ever replacing what is at `to`: EEXIST when something is.
bool renameWithoutReplacing(int folder, const QByteArray& from, const QByteArray& to, int& error)
{
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    error = errno;
    if (error != EINVAL && error != ENOSYS)
        return false;
    // A file system without the exclusive rename: check, then rename.
    if (isPresentAt(folder, to)) {
        error = EEXIST;
        return false;
    }
    if (::renameat(folder, from.constData(), folder, to.constData()) == 0)
        return true;
    error = errno;
    return false;
}

} // namespace

QString setAsideUnreadableFileAt(int folder, const QString& name, const QDateTime& now)
{
    const QByteArray from = QFile::encodeName(name);
    if (!isPresentAt(folder, from))
        return {};
    // Colons are left out so that the name also survives a copy to a disk
    // formatted for another system.
    const QString stamped = name + QStringLiteral(".corrupt-") + now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = stamped;
    for (int n = 2;; ++n) {
        int error = 0;
        if (renameWithoutReplacing(folder, from, QFile::encodeName(target), error))
            return target;
        if (error != EEXIST)
            return {};
        target = stamped + QLatin1Char('-') + QString::number(n);
    }
}

QString setAsideUnreadableFile(const QString& path, const QDateTime& now)
{
    return setAsideUnreadableFileAt(AT_FDCWD, path, now);
}

} // namespace qm
