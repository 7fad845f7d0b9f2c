// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// The temporary file of a write to "<folder>/<name>" is "<folder>/.<name>.<id>.tmp",
// <id> being a fresh UUID as 32 lower-case hex digits. The writer names its
// temporary files, and the sweep recognises them, from this one shape.
constexpr char16_t temporaryNameShape[] = u".%1.%2.tmp";
constexpr qsizetype temporaryIdLength = 32;

bool isLowerHex(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

// The temporary shape for one destination, split around the id.
struct TemporaryName {
    QString before;
    QString after;

    explicit TemporaryName(const QString& destinationName)
    {
        const QString shape = QString::fromUtf16(temporaryNameShape);
        const qsizetype id = shape.indexOf(u"%2");
        before = shape.left(id).replace(QStringLiteral("%1"), destinationName);
        after = shape.mid(id + 2).replace(QStringLiteral("%1"), destinationName);
    }

    QString withId(const QString& id) const { return before + id + after; }

    bool matches(const QString& candidate) const
    {
        if (candidate.size() != before.size() + temporaryIdLength + after.size() || !candidate.startsWith(before)
            || !candidate.endsWith(after))
            return false;
        return isLowerHex(QStringView(candidate).mid(before.size(), temporaryIdLength));
    }
};

std::chrono::system_clock::time_point timePoint(const struct timespec& time)
{
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

// A regular file, not followed through a link, last modified before `before`.
bool isOrphanedFile(const QByteArray& path, std::chrono::system_clock::time_point before)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) && timePoint(status.st_mtim) < before;
}

[[noreturn]] void fail(const QString& path, const char* what, int error)
{
    throw AtomicWriteError(QStringLiteral("could not write %1: %2 (%3)")
                               .arg(path, QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(error)))
                               .toStdString());
}

void writeAll(int fd, const QByteArray& contents, const QString& path)
{
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(path, "write", errno);
        }
        data += written;
        left -= written;
    }
}

// Makes the rename itself durable; a folder that cannot be opened is not an error.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void writeFileAtomically(const QString& path, const QByteArray& contents, mode_t mode)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat existing {};
    if (::lstat(target.constData(), &existing) == 0 && S_ISLNK(existing.st_mode))
        fail(path, "the destination is a symbolic link", ELOOP);

    const QString folder = QFileInfo(path).absolutePath();
    const QString temporaryName =
        TemporaryName(QFileInfo(path).fileName()).withId(QUuid::createUuid().toString(QUuid::Id128));
    const QByteArray temporary = QFile::encodeName(folder + u'/' + temporaryName);
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        fail(path, "create", errno);
    try {
        ::fchmod(fd, mode); // the umask must not widen or narrow the requested mode
        writeAll(fd, contents, path);
        if (::fsync(fd) != 0)
            fail(path, "flush", errno);
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.constData());
        throw;
    }
    ::close(fd);
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        fail(path, "rename", error);
    }
    syncFolder(QFile::encodeName(folder));
}

int removeOrphanedTemporaryFiles(const QString& path)
{
    const QFileInfo destination(path);
    const TemporaryName shape(destination.fileName());
    const QDir folder = destination.absoluteDir();
    int removed = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!shape.matches(name))
            continue;
        const QByteArray candidate = QFile::encodeName(folder.filePath(name));
        struct stat status {};
        if (::lstat(candidate.constData(), &status) == 0 && S_ISREG(status.st_mode)
            && ::unlink(candidate.constData()) == 0)
            ++removed;
    }
    return removed;
}

bool isAtomicWriteTemporaryName(const QString& name)
{
    // ".<destination>.<id>.tmp" with a destination name of at least one character.
    const QString shape = QString::fromUtf16(temporaryNameShape);
    const QString before = shape.left(shape.indexOf(u"%1"));
    const QString after = shape.mid(shape.indexOf(u"%2") + 2);
    const qsizetype idStart = name.size() - after.size() - temporaryIdLength;
    return idStart > before.size() + 1 && name.startsWith(before) && name.endsWith(after) && name[idStart - 1] == u'.'
        && isLowerHex(QStringView(name).mid(idStart, temporaryIdLength));
}

std::chrono::system_clock::time_point fileStampNow()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return timePoint(now);
}

int removeOrphanedTemporaryFilesIn(const QString& folder, std::chrono::system_clock::time_point modifiedBefore)
{
    const QDir directory(folder);
    int removed = 0;
    for (const QString& name : directory.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!isAtomicWriteTemporaryName(name))
            continue;
        const QByteArray candidate = QFile::encodeName(directory.filePath(name));
        if (isOrphanedFile(candidate, modifiedBefore) && ::unlink(candidate.constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace qm
