// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ctime>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// The temporary file of a write to "<folder>/<name>" is
// "<folder>/.qm-<key>-<id>.tmp": <key> is 8 hex digits derived from <name>, so
// a sweep for one destination leaves the others' temporaries alone, and <id>
// 16 fresh random hex digits. Its length is fixed (33 bytes), so any name the
// folder accepts can be written however long it is. Earlier versions named it
// ".<name>.<uuid>.tmp" (32 hex digits); the sweeps still recognise that shape.
const QString temporaryPrefix = QStringLiteral(".qm-");
const QString temporarySuffix = QStringLiteral(".tmp");
constexpr qsizetype keyLength = 8;
constexpr qsizetype idLength = 16;
constexpr qsizetype legacyIdLength = 32;
// The mode a new file for the user is created with, before the umask.
constexpr mode_t userFileCreationMode = 0666;

bool isLowerHex(QStringView digits)
{
    return std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

QString destinationKey(const QString& destinationName)
{
    const QByteArray digest = QCryptographicHash::hash(destinationName.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(keyLength / 2).toHex());
}

QString freshTemporaryName(const QString& destinationName)
{
    const quint64 id = QRandomGenerator::system()->generate64();
    return temporaryPrefix + destinationKey(destinationName) + u'-'
           + QStringLiteral("%1").arg(id, int(idLength), 16, QLatin1Char('0')) + temporarySuffix;
}

bool hasTemporaryShape(const QString& name)
{
    return name.size() == temporaryPrefix.size() + keyLength + 1 + idLength + temporarySuffix.size()
           && name.startsWith(temporaryPrefix) && name.endsWith(temporarySuffix)
           && name[temporaryPrefix.size() + keyLength] == u'-'
           && isLowerHex(QStringView(name).mid(temporaryPrefix.size(), keyLength))
           && isLowerHex(QStringView(name).mid(temporaryPrefix.size() + keyLength + 1, idLength));
}

// The earlier shape ".<name>.<uuid>.tmp"; the destination's name when it has it.
std::optional<QString> legacyDestination(const QString& name)
{
    const qsizetype idStart = name.size() - temporarySuffix.size() - legacyIdLength;
    if (idStart < 3 || !name.startsWith(u'.') || !name.endsWith(temporarySuffix) || name[idStart - 1] != u'.'
        || !isLowerHex(QStringView(name).mid(idStart, legacyIdLength)))
        return std::nullopt;
    return name.mid(1, idStart - 2);
}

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

// Removes, directly in `folder`, the regular files whose name `isTemporary`
// accepts and that were last modified before `before`; nothing is followed.
// Returns how many were removed.
int sweepTemporaries(const QString& folder, std::chrono::system_clock::time_point before,
                     const std::function<bool(const QString&)>& isTemporary)
{
    // Read by name: every temporary's name starts with a dot, and a folder
    // of a hundred thousand records is swept at every start, where sorting
    // the names and examining each entry cost far more than the sweep.
    const QByteArray folderName = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR* directory = ::opendir(folderName.constData());
    if (!directory)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] != '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..") || !isTemporary(name))
            continue;
        const QByteArray candidate = folderName + '/' + entry->d_name;
        if (isOrphanedFile(candidate, before) && ::unlink(candidate.constData()) == 0)
            ++removed;
    }
    ::closedir(directory);
    return removed;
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

// Opens the folder of `path` and hands it, with the file's name, to `write`.
void writeInFolderOf(const QString& path, const std::function<void(int, const QString&)>& write)
{
    const QFileInfo destination(path);
    const QByteArray folderName = QFile::encodeName(destination.absolutePath());
    const int folder = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        fail(path, "create", errno);
    try {
        write(folder, destination.fileName());
    } catch (...) {
        ::close(folder);
        throw;
    }
    ::close(folder);
}

// The write itself. With `mode` the file gets exactly those bits, whatever the
// umask (the app's own files). Without it the file is one for the user: a
// file already there keeps its bits, and a new one is created 0666 less the
// umask, as every program creates a file, so a private umask keeps it private.
void writeAt(int folder, const QString& name, const QByteArray& contents, std::optional<mode_t> mode,
             const QString& shownPath)
{
    const QString& path = shownPath.isEmpty() ? name : shownPath;
    const QByteArray target = QFile::encodeName(name);
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
        fail(path, "the name is not a file name in its folder", EINVAL);
    struct stat existing {};
    const bool exists = ::fstatat(folder, target.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(existing.st_mode))
        fail(path, "the destination is a symbolic link", ELOOP);
    if (!mode && exists && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 07777;

    const QByteArray temporary = QFile::encodeName(freshTemporaryName(name));
    const int fd = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            mode.value_or(userFileCreationMode));
    if (fd < 0)
        fail(path, "create", errno);
    try {
        if (mode)
            ::fchmod(fd, *mode); // the umask must not widen or narrow the requested mode
        writeAll(fd, contents, path);
        if (::fsync(fd) != 0)
            fail(path, "flush", errno);
    } catch (...) {
        ::close(fd);
        ::unlinkat(folder, temporary.constData(), 0);
        throw;
    }
    ::close(fd);
    if (::renameat(folder, temporary.constData(), folder, target.constData()) != 0) {
        const int error = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        fail(path, "rename", error);
    }
    ::fsync(folder); // makes the rename itself durable; a failure here is not the write's
}

} // namespace

bool isAtomicWriteTemporaryName(const QString& name)
{
    return hasTemporaryShape(name) || legacyDestination(name).has_value();
}

void writeFileAtomically(const QString& path, const QByteArray& contents, mode_t mode)
{
    writeInFolderOf(path, [&](int folder, const QString& name) { writeAt(folder, name, contents, mode, path); });
}

void writeFileAtomicallyAt(int folder, const QString& name, const QByteArray& contents, mode_t mode,
                           const QString& shownPath)
{
    writeAt(folder, name, contents, mode, shownPath);
}

void writeUserFileAtomically(const QString& path, const QByteArray& contents)
{
    writeInFolderOf(path, [&](int folder, const QString& name) { writeAt(folder, name, contents, std::nullopt, path); });
}

void writeUserFileAtomicallyAt(int folder, const QString& name, const QByteArray& contents, const QString& shownPath)
{
    writeAt(folder, name, contents, std::nullopt, shownPath);
}

int removeOrphanedTemporaryFiles(const QString& path)
{
    const QFileInfo destination(path);
    const QString key = destinationKey(destination.fileName());
    return sweepTemporaries(destination.absolutePath(), std::chrono::system_clock::time_point::max(),
                            [&](const QString& name) {
                                if (hasTemporaryShape(name))
                                    return QStringView(name).mid(temporaryPrefix.size(), keyLength) == key;
                                return legacyDestination(name) == destination.fileName();
                            });
}

std::chrono::system_clock::time_point fileStampNow()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return timePoint(now);
}

std::optional<std::chrono::system_clock::time_point> lastModified(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return timePoint(status.st_mtim);
}

std::optional<mode_t> permissionsOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_mode & 07777;
}

int removeOrphanedTemporaryFilesIn(const QString& folder, std::chrono::system_clock::time_point modifiedBefore)
{
    return sweepTemporaries(folder, modifiedBefore, isAtomicWriteTemporaryName);
}

} // namespace qm
