// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/DownloadedResultReceipt.h"

#include "library/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace qm {

namespace {

[[noreturn]] void refuse(const QString& path)
{
    throw FileError(FileError::Kind::fileWriteNoPermission, path);
}

qint64 nanoseconds(const struct statx_timestamp& time)
{
    // 2 s and 5 ns give 2'000'000'005.
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The folder holding `file`, with symbolic links resolved; empty when it is gone.
QString resolvedFolderOf(const QString& file)
{
    // Only the folder part is resolved; the file's own name is left out, so a link in the file's
    // place is not followed here.
    return QFileInfo(QFileInfo(file).path()).canonicalFilePath();
}

} // namespace

DownloadedResultReceipt::Identity DownloadedResultReceipt::Identity::read(const QString& path)
{
    struct statx attributes {};
    constexpr unsigned wanted = STATX_TYPE | STATX_INO | STATX_MTIME | STATX_SIZE | STATX_BTIME;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, wanted, &attributes) != 0)
        throw FileError::fromErrno(errno, FileError::Access::read, path);
    // A link is examined itself, so it is never a regular file here.
    if (!(attributes.stx_mask & STATX_TYPE) || !S_ISREG(attributes.stx_mode))
        refuse(path);
    // Birth time is requested above but not required here, since its absence is allowed. Without
    // any of these three, a default zero could pass for a real value.
    constexpr unsigned required = STATX_INO | STATX_MTIME | STATX_SIZE;
    if ((attributes.stx_mask & required) != required)
        throw FileError(FileError::Kind::fileReadUnknown, path);
    Identity identity;
    // An inode number is unique only within one file system, so the device is kept with it.
    identity.device = makedev(attributes.stx_dev_major, attributes.stx_dev_minor);
    identity.inode = attributes.stx_ino;
    if (attributes.stx_mask & STATX_BTIME)
        identity.createdAt = nanoseconds(attributes.stx_btime);
    identity.modifiedAt = nanoseconds(attributes.stx_mtime);
    identity.size = attributes.stx_size;
    return identity;
}

DownloadedResultReceipt DownloadedResultReceipt::make(const QString& savedFile, const QString& downloadsFolder,
                                                      const IdentityReader& reader)
{
    DownloadedResultReceipt receipt;
    receipt.file = QDir::cleanPath(QFileInfo(savedFile).absoluteFilePath());
    // A missing folder gives an empty path. It must be refused explicitly below, because the
    // file's folder could resolve to empty too and the two would compare equal.
    receipt.downloads = QDir::cleanPath(QFileInfo(downloadsFolder).canonicalFilePath());
    // Only a file directly in Downloads: one in a subfolder or elsewhere gets none.
    if (receipt.downloads.isEmpty() || resolvedFolderOf(receipt.file) != receipt.downloads)
        refuse(receipt.file);
    // Read last, so a file in the wrong place is refused before the reader runs.
    receipt.identity = reader(receipt.file);
    return receipt;
}

void DownloadedResultReceipt::verifyCurrentFile(const IdentityReader& reader) const
{
    // Resolved afresh, so a folder since removed or replaced by a link to elsewhere no longer
    // matches.
    if (resolvedFolderOf(file) != downloads)
        refuse(file);
    // One differing field is enough: a file edited in place keeps its inode but is refused for its
    // new modification time. Errors thrown by the reader pass through unchanged.
    if (reader(file) != identity)
        refuse(file);
}

} // namespace qm
