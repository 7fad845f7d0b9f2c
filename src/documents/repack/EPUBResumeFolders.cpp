// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/EPUBResumeFolders.h"

#include "documents/repack/EPUBCompletionProvenance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::DocumentRepacker {

namespace {

// The entry names of a folder in the file system's order, hidden ones
// included; none when it cannot be listed.
std::optional<QStringList> listFolder(const QString& folder)
{
    DIR* stream = ::opendir(QFile::encodeName(folder).constData());
    if (!stream)
        return std::nullopt;
    QStringList names;
    while (const dirent* entry = ::readdir(stream)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..")
            names.append(name);
    }
    ::closedir(stream);
    return names;
}

// The entry's own modification time (a link's, not its target's).
std::optional<QDateTime> modificationTime(const QString& path)
{
    struct stat status{};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    const qint64 milliseconds = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

} // namespace

QString chapterMarkerURL(const QString& file, const QString& treeRoot, const QString& markerFolder)
{
    const QString root = QDir::cleanPath(treeRoot);
    const QString path = QDir::cleanPath(file);
    const QString relative = path.startsWith(root) ? path.mid(root.size()) : path;
    return QDir::cleanPath(markerFolder) + u'/' + stableHash(relative);
}

QStringList visibleEntries(const QString& folder)
{
    QStringList visible;
    for (const QString& name : listFolder(folder).value_or(QStringList())) {
        if (!name.startsWith(u'.'))
            visible.append(name);
    }
    return visible;
}

void pruneStaleResumeFolders(const QString& folder, const QString& prefix, int ageInDays, const QSet<QString>& keep,
                             const std::function<QDateTime()>& now)
{
    const std::optional<QStringList> names = listFolder(folder);
    if (!names)
        return;
    const QDateTime cutOff = now().addSecs(-qint64(ageInDays) * 86'400);
    for (const QString& name : *names) {
        if (!name.startsWith(prefix) || keep.contains(name))
            continue;
        const QString path = folder + u'/' + name;
        const std::optional<QDateTime> modified = modificationTime(path);
        if (modified && *modified < cutOff)
            removeItem(path);
    }
}

bool removeItem(const QString& path)
{
    struct stat status{};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &status) != 0)
        return errno == ENOENT;
    if (S_ISDIR(status.st_mode))
        return QDir(path).removeRecursively();
    return ::unlink(native.constData()) == 0;
}

} // namespace qm::DocumentRepacker
