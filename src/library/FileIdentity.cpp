// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/FileIdentity.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace qm {

namespace {

// Boils a path down to device, inode and one time, so that two looks at it can be compared. The
// reader, by default systemFileStat, fills a FileStat; of(path) passes it on to of(stat), which
// chooses the time. Both times are whole nanoseconds since the epoch.
std::int64_t nanoseconds(const struct statx_timestamp& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

std::optional<FileStat> FileIdentity::systemFileStat(const QString& path)
{
    struct statx status {};
    const QByteArray name = QFile::encodeName(path);
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_MTIME | STATX_BTIME, &status) != 0)
        return std::nullopt;
    FileStat stat;
    stat.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    stat.inode = status.stx_ino;
    stat.modificationTimeNanoseconds = nanoseconds(status.stx_mtime);
    stat.isSymbolicLink = S_ISLNK(status.stx_mode);
    // statx can succeed without a birth time; unless its mask is checked, a zero would pass for a
    // real one.
    if (status.stx_mask & STATX_BTIME)
        stat.birthTimeNanoseconds = nanoseconds(status.stx_btime);
    return stat;
}

std::optional<FileIdentity> FileIdentity::of(const QString& path, const FileStatReader& reader)
{
    const auto stat = reader(path);
    if (!stat)
        return std::nullopt;
    return of(*stat);
}

FileIdentity FileIdentity::of(const FileStat& stat)
{
    // With the modification time standing in, writing to the same file changes its identity.
    return FileIdentity{stat.device, stat.inode, stat.birthTimeNanoseconds.value_or(stat.modificationTimeNanoseconds)};
}

} // namespace qm
