// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/repository/ResearchFileSystem.h"

#include "base/PrivateFolder.h"
#include "research/repository/ResearchStorageError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::researchfiles {

namespace {

using Code = ResearchStorageError::Code;

[[noreturn]] void fail(const QString& root, const QString& path, int error)
{
    const Code code = error == ENOENT ? Code::noSuchFile : error == EEXIST ? Code::fileExists : Code::fileSystem;
    throw ResearchStorageError(code, shownName(root, path), QString::fromLocal8Bit(std::strerror(error)));
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

QString shownName(const QString& root, const QString& path)
{
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return path.startsWith(prefix) ? path.mid(prefix.size()) : path;
}

bool exists(const QString& path)
{
    struct stat info{};
    return ::lstat(native(path).constData(), &info) == 0;
}

bool isSymbolicLink(const QString& root, const QString& path)
{
    struct stat info{};
    if (::lstat(native(path).constData(), &info) != 0)
        fail(root, path, errno);
    return S_ISLNK(info.st_mode);
}

QStringList list(const QString& root, const QString& folder, bool includeHidden)
{
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir)
        fail(root, folder, errno);
    QStringList names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u"."_qs || name == u".."_qs || (!includeHidden && name.startsWith(u'.')))
            continue;
        names << name;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        fail(root, folder, error);
    names.sort();
    return names;
}

void makePrivateFolder(const QString& root, const QString& path)
{
    if (const int error = createMissingPrivateFolders(path))
        fail(root, path, error);
    if (::chmod(native(path).constData(), privateFolderMode) != 0)
        fail(root, path, errno);
}

void moveWithoutReplacing(const QString& root, const QString& from, const QString& to)
{
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) == 0)
        return;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        fail(root, error == EEXIST ? to : from, error);
    // A file system without the no-replace rename: look first.
    if (exists(to))
        fail(root, to, EEXIST);
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        fail(root, from, errno);
}

void removeItem(const QString& root, const QString& path)
{
    struct stat info{};
    if (::lstat(native(path).constData(), &info) != 0) {
        if (errno == ENOENT)
            return;
        fail(root, path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        // QDir removes links inside as files and never descends through them.
        if (!QDir(path).removeRecursively())
            fail(root, path, EACCES);
        return;
    }
    if (::unlink(native(path).constData()) != 0 && errno != ENOENT)
        fail(root, path, errno);
}

void setMode(const QString& root, const QString& path, unsigned mode)
{
    if (::chmod(native(path).constData(), mode_t(mode)) != 0)
        fail(root, path, errno);
}

} // namespace qm::researchfiles
