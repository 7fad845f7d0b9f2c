// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/UnreadableFile.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// The folder part of `name` (a name in `folder`, or a path) and its last part.
std::pair<QByteArray, QString> folderAndBase(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    if (slash < 0)
        return {QByteArrayLiteral("."), name};
    return {slash == 0 ? QByteArrayLiteral("/") : QFile::encodeName(name.left(slash)), name.mid(slash + 1)};
}

// The copies set aside of `base` in the folder open at `folder`, oldest
// first: the time in their names, then the number added when it was taken.
std::vector<QString> copiesOf(int folder, const QString& base)
{
    static const QRegularExpression suffix(QStringLiteral("^\\.corrupt-(\\d{8}T\\d{6}Z)(?:-(\\d{1,9}))?$"));
    std::vector<std::pair<std::pair<QString, int>, QString>> found;
    const int listed = ::dup(folder);
    DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return {};
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (!entryName.startsWith(base))
            continue;
        const QRegularExpressionMatch match = suffix.match(QStringView(entryName).mid(base.size()));
        if (match.hasMatch())
            found.push_back({{match.captured(1), match.hasCaptured(2) ? match.captured(2).toInt() : 1}, entryName});
    }
    ::closedir(entries);
    std::sort(found.begin(), found.end());
    std::vector<QString> names;
    for (auto& copy : found)
        names.push_back(std::move(copy.second));
    return names;
}

// Of the copies of `name` set aside, keeps the one just made (`made`) and
// the newest other: a file damaged again and again, or one copy as large as
// the disk's free space, never fills the folder. Folders set aside stay.
void removeOlderCopies(int folder, const QString& name, const QString& made)
{
    const auto [folderPart, base] = folderAndBase(name);
    const int copies = ::openat(folder, folderPart.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copies < 0)
        return;
    const QString madeName = folderAndBase(made).second;
    std::vector<QString> older = copiesOf(copies, base);
    older.erase(std::remove(older.begin(), older.end(), madeName), older.end());
    for (std::size_t i = 0; i + (keptCopies - 1) < older.size(); ++i) {
        const QByteArray entry = QFile::encodeName(older[i]);
        struct stat status {};
        if (::fstatat(copies, entry.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(status.st_mode))
            ::unlinkat(copies, entry.constData(), 0);
    }
    ::close(copies);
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
        if (renameWithoutReplacing(folder, from, QFile::encodeName(target), error)) {
            removeOlderCopies(folder, name, target);
            return target;
        }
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
