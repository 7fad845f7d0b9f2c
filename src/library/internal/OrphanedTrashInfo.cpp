// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/OrphanedTrashInfo.h"

#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace qm::library {

namespace {

// An info file is a few lines: a larger one is none of the library's.
constexpr qint64 largestInfo = 64 * 1024;

// lstat does not follow links, so a trashed symbolic link whose target is gone still counts as an
// entry that is there, and a link among the infos is not taken for a regular file.
std::optional<mode_t> typeAt(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status.st_mode & S_IFMT;
}

// The place the info names, decoded; empty when it names none.
QString originalOf(const QString& infoPath)
{
    QFile file(infoPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Asking for one byte past the limit tells a larger file from one of exactly that size without
    // reading it whole.
    const QByteArray text = file.read(largestInfo + 1);
    if (text.size() > largestInfo)
        return {};
    for (const QByteArray& line : text.split('\n')) {
        // The first such line decides: "Path=/a/b%20c" gives "/a/b c". An empty value stays empty
        // after cleaning, so it counts as naming no place.
        if (line.startsWith("Path="))
            return QDir::cleanPath(QUrl::fromPercentEncoding(line.mid(5).trimmed()));
    }
    return {};
}

bool liesIn(const QString& path, const QStringList& folders)
{
    for (const QString& folder : folders) {
        // The added slash keeps the match to whole path parts: "/data/rec" holds "/data/rec/x" but
        // not "/data/records/x".
        if (path == folder || path.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

int removeOrphanedTrashInfo(
    const QString& trash, const QStringList& folders, std::chrono::system_clock::time_point modifiedBefore)
{
    QStringList ours;
    for (const QString& folder : folders) {
        // QDir takes an empty path for the working directory, which would make infos of files from
        // there count as the library's.
        if (!folder.isEmpty())
            ours.append(QDir::cleanPath(QDir(folder).absolutePath()));
    }
    const QString infos = trash + QStringLiteral("/info");
    const QString files = trash + QStringLiteral("/files");
    const QString suffix = QStringLiteral(".trashinfo");
    int removed = 0;
    for (const QString& name : QDir(infos).entryList({QStringLiteral("*.trashinfo")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString infoPath = infos + QLatin1Char('/') + name;
        // For "a.txt.trashinfo" this looks for "files/a.txt"; anything found there, of whatever
        // type, keeps the info.
        if (typeAt(infoPath) != S_IFREG || typeAt(files + QLatin1Char('/') + name.chopped(suffix.size())))
            continue; // not an info file, or its entry is there
        const QString original = originalOf(infoPath);
        const auto modified = lastModified(infoPath);
        // An info without a place is judged by its age alone, and stays when its time cannot be
        // read. One with a place is judged by its folder alone, however new it is.
        if (original.isEmpty() ? !modified || *modified >= modifiedBefore : !liesIn(original, ours))
            continue;
        if (::unlink(QFile::encodeName(infoPath).constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace qm::library
