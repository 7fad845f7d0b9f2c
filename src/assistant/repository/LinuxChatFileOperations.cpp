// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/repository/LinuxChatFileOperations.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <stdio.h>
#include <sys/stat.h>
#include <system_error>

namespace qm {

namespace {

[[noreturn]] void throwErrno(int error, const QString& path)
{
    throw std::system_error(error, std::generic_category(), path.toStdString());
}

void makeFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), privateFolderMode) != 0)
        throwErrno(errno, path);
    ::chmod(QFile::encodeName(path).constData(), privateFolderMode);
}

} // namespace

void LinuxChatFileOperations::copyTree(const QString& from, const QString& to)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(from).constData(), &info) != 0)
        throwErrno(errno, from);
    if (!S_ISDIR(info.st_mode))
        throwErrno(ENOTDIR, from);
    makeFolder(to);
    const QDir folder(from);
    const auto entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        const QString source = from + QLatin1Char('/') + name;
        const QString target = to + QLatin1Char('/') + name;
        if (::lstat(QFile::encodeName(source).constData(), &info) != 0)
            throwErrno(errno, source);
        if (S_ISDIR(info.st_mode)) {
            copyTree(source, target);
        } else if (S_ISREG(info.st_mode)) {
            QString failure;
            const auto bytes =
                readRegularFile(source, storedFileLimit, FinalLink::refuse, &failure);
            if (!bytes)
                throw std::runtime_error(failure.toStdString());
            writeFileAtomically(target, *bytes, privateFileMode);
        } else {
            throwErrno(EINVAL, source); // a link, a device or a pipe: nothing the store made
        }
    }
}

void LinuxChatFileOperations::removeTree(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT)
            return;
        throwErrno(errno, path);
    }
    if (!S_ISDIR(info.st_mode)) {
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            throwErrno(errno, path);
        return;
    }
    if (!QDir(path).removeRecursively())
        throwErrno(EIO, path);
}

void LinuxChatFileOperations::exchange(const QString& first, const QString& second)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD, QFile::encodeName(second).constData(),
                    RENAME_EXCHANGE)
        != 0)
        throwErrno(errno, first);
}

void LinuxChatFileOperations::write(const QString& path, const QByteArray& contents)
{
    writeFileAtomically(path, contents, privateFileMode);
}

} // namespace qm
