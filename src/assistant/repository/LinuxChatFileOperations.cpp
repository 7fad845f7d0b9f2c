// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/repository/LinuxChatFileOperations.h"

#include "assistant/repository/ChatFileOperations.h"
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
#include <unistd.h>
#include <system_error>

namespace qm {

namespace {

// Copies, removes, swaps and writes chat folders and files through Linux calls, keeping no state
// between calls. A copy walks the tree depth first and is flushed once at the end. Errors leave as
// exceptions, and a copy that fails halfway is not cleaned up here, so the caller has to deal with
// the partial target.
[[noreturn]] void throwErrno(int error, const QString& path)
{
    throw std::system_error(error, std::generic_category(), path.toStdString());
}

void makeFolder(const QString& path)
{
    // mkdir fails with EEXIST when the path is taken, which enforces that a copy's target must not
    // exist. The chmod after it restores mode bits that the process umask may have taken away.
    if (::mkdir(QFile::encodeName(path).constData(), privateFolderMode) != 0)
        throwErrno(errno, path);
    ::chmod(QFile::encodeName(path).constData(), privateFolderMode);
}

} // namespace

namespace {

// Writes a copy of one file, new and exclusive; no flush of its own (the
// whole copy is flushed once when it is complete).
void copyFile(const QString& source, const QString& target)
{
    QString failure;
    const auto bytes = readRegularFile(source, storedFileLimit, FinalLink::refuse, &failure);
    if (!bytes)
        throw std::runtime_error(failure.toStdString());
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          privateFileMode);
    if (fd < 0)
        throwErrno(errno, target);
    qint64 written = 0;
    // write may take fewer bytes than asked: if 4,096 of 10,000 are taken, the next round starts
    // at offset 4,096 with 5,904 left. An empty source skips the loop and still leaves an empty
    // file.
    while (written < bytes->size()) {
        const ssize_t step = ::write(fd, bytes->constData() + written, size_t(bytes->size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            // errno is saved before close can change it. A return of 0 sets no errno, so EIO
            // stands in.
            const int error = step < 0 ? errno : EIO;
            ::close(fd);
            throwErrno(error, target);
        }
        written += step;
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0)
        throwErrno(errno, target);
}

void copyFolder(const QString& from, const QString& to)
{
    struct stat info {};
    // lstat makes a link at the top fail with ENOTDIR instead of being followed.
    if (::lstat(QFile::encodeName(from).constData(), &info) != 0)
        throwErrno(errno, from);
    if (!S_ISDIR(info.st_mode))
        throwErrno(ENOTDIR, from);
    makeFolder(to);
    const QDir folder(from);
    // Hidden and System bring in dot files, broken links and special files. Without them such
    // entries would be missing from the copy without an error.
    const auto entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        const QString source = from + QLatin1Char('/') + name;
        const QString target = to + QLatin1Char('/') + name;
        if (::lstat(QFile::encodeName(source).constData(), &info) != 0)
            throwErrno(errno, source);
        if (S_ISDIR(info.st_mode))
            copyFolder(source, target);
        else if (S_ISREG(info.st_mode))
            copyFile(source, target);
        else
            throwErrno(EINVAL, source); // a link, a device or a pipe: nothing the store made
    }
}

} // namespace

void LinuxChatFileOperations::copyTree(const QString& from, const QString& to)
{
    copyFolder(from, to);
    // One flush for the whole copy, before it can be swapped in: a chat of a
    // thousand messages costs one, not a thousand.
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throwErrno(errno, to);
    // syncfs flushes the whole file system that holds the folder, which covers every file just
    // copied.
    const int flushed = ::syncfs(fd);
    // Kept because the close that follows may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (flushed != 0)
        throwErrno(error, to);
}

void LinuxChatFileOperations::removeTree(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        // A missing path counts as removed, so a removal can be repeated.
        if (errno == ENOENT)
            return;
        throwErrno(errno, path);
    }
    // A link to a folder lands here, as lstat does not follow it: the link goes and its target
    // stays.
    if (!S_ISDIR(info.st_mode)) {
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            throwErrno(errno, path);
        return;
    }
    // removeRecursively gives only true or false, so EIO stands for whatever failed.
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
