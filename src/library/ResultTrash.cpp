// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ResultTrash.h"

#include "base/PrivateFolder.h"
#include "library/FileError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

ResultTrash::RecoveryRequired::RecoveryRequired(std::vector<Move> moves)
    : std::runtime_error(description().toStdString())
    , m_moves(std::move(moves))
{
}

QString ResultTrash::RecoveryRequired::description()
{
    return QStringLiteral("Some files could not be restored automatically. Check the Trash before trying again.");
}

QString ResultTrash::standardized(const QString& path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

namespace {

bool itemExists(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// True for a symbolic link; throws the read error when the item cannot be examined.
bool isSymbolicLink(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        throw FileError::fromErrno(errno, FileError::Access::read, path);
    return S_ISLNK(status.st_mode);
}

// The freedesktop Trash keeps "<Trash>/info/<name>.trashinfo" beside
// "<Trash>/files/<name>"; the info file goes once the item is back.
void removeTrashInfo(const QString& trashed)
{
    const QFileInfo item(trashed);
    const QDir filesFolder = item.dir();
    if (filesFolder.dirName() != QLatin1String("files"))
        return;
    const QString info = QDir::cleanPath(filesFolder.absoluteFilePath(QStringLiteral("../info/")) + QLatin1Char('/')
        + item.fileName() + QStringLiteral(".trashinfo"));
    QFile::remove(info);
}

void putBack(const ResultTrash::Move& move, const FileStatReader& statReader)
{
    if (itemExists(move.trashed)) {
        if (itemExists(move.original))
            throw FileError(FileError::Kind::fileWriteFileExists);
        std::error_code error;
        std::filesystem::create_directories(QFile::encodeName(QFileInfo(move.original).path()).toStdString(), error);
        if (error)
            throw FileError::fromErrno(error.value(), FileError::Access::write, move.original);
        if (std::rename(QFile::encodeName(move.trashed).constData(), QFile::encodeName(move.original).constData()) != 0)
            throw FileError::fromErrno(errno, FileError::Access::write, move.original);
        removeTrashInfo(move.trashed);
        return;
    }
    if (!move.identity || FileIdentity::of(move.original, statReader) != move.identity)
        throw FileError(FileError::Kind::fileNoSuchFile);
}

// Whether the item at `path` is to be moved: one lstat for a file; a link is
// looked through only to tell a broken one (missing, skipped) from one that
// the Trash refuses. Anything that cannot be examined counts as missing.
bool isToBeMoved(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    if (!S_ISLNK(status.st_mode))
        return true;
    if (!QFileInfo::exists(path))
        return false;
    throw FileError(FileError::Kind::fileWriteNoPermission);
}

// Appends each move to `moves` as it is made, so a failure leaves the moves to put back.
void moveAll(const QStringList& paths, const ResultTrash::MoveOperation& move, const FileStatReader& statReader,
    std::vector<ResultTrash::Move>& moves)
{
    QSet<QString> seen;
    for (const QString& given : paths) {
        const QString path = ResultTrash::standardized(given);
        if (seen.contains(path))
            continue;
        seen.insert(path);
        if (!isToBeMoved(path))
            continue;
        const QString trashed = move(path);
        moves.push_back(ResultTrash::Move{path, trashed, FileIdentity::of(trashed, statReader)});
    }
}

// The deletion date of an info file, local time to the second. Made once a
// second: each conversion to local time looks at the zone file again.
QByteArray deletionDate()
{
    thread_local std::time_t madeFor = -1;
    thread_local QByteArray text;
    const std::time_t now = std::time(nullptr);
    if (now != madeFor) {
        text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8();
        madeFor = now;
    }
    return text;
}

QByteArray trashInfo(const QString& original)
{
    return QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(original, "/")
        + QByteArrayLiteral("\nDeletionDate=") + deletionDate() + '\n';
}

// The n-th name tried for an item in the Trash: its own, then "<base> <n>.<suffix>".
QString trashName(const QFileInfo& item, int attempt)
{
    if (attempt == 1)
        return item.fileName();
    const QString suffix = item.suffix();
    return item.completeBaseName() + QLatin1Char(' ') + QString::number(attempt)
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

// Renames without replacing anything at `to`; 0 or the error. On a file
// system without the flag, looks first and then renames.
int renameWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (itemExists(to))
        return EEXIST;
    return std::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

// Creates the info file of `name` exclusively and writes it: the freedesktop
// rule that keeps two trashing programs apart. False when the name is taken;
// nothing when the info folder cannot be made.
std::optional<bool> claimInfo(const QString& infoPath, const QString& infos, const QByteArray& info)
{
    int fd = ::open(QFile::encodeName(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ENOENT) {
        // The first use: the Trash's folders are made private, as the base folders' rule asks.
        if (!createPrivateFolder(infos))
            return std::nullopt;
        fd = ::open(QFile::encodeName(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0 && errno == EEXIST)
        return false;
    if (fd < 0)
        throw FileError::fromErrno(errno, FileError::Access::write, infoPath);
    const bool written = ::write(fd, info.constData(), static_cast<size_t>(info.size())) == info.size();
    ::close(fd);
    if (!written) {
        ::unlink(QFile::encodeName(infoPath).constData());
        throw FileError(FileError::Kind::fileWriteOutOfSpace, infoPath);
    }
    return true;
}

// Moves an item into the home Trash with one rename, under the first name
// free in both of its folders; nothing when the item lies on another volume
// (the rename says so) or the Trash's folders cannot be made. The platform's
// own move reads the mount table and resolves every path again for each item,
// which made large removals slow.
std::optional<QString> moveToHomeTrash(const QString& path, const QString& trash)
{
    const QString files = trash + QStringLiteral("/files");
    const QString infos = trash + QStringLiteral("/info");
    const QFileInfo item(path);
    const QByteArray info = trashInfo(path);
    bool madeFiles = false;
    for (int attempt = 1;; ++attempt) {
        const QString name = trashName(item, attempt);
        const QString infoPath = infos + QLatin1Char('/') + name + QStringLiteral(".trashinfo");
        const std::optional<bool> claimed = claimInfo(infoPath, infos, info);
        if (!claimed)
            return std::nullopt;
        if (!*claimed)
            continue;
        const QString trashed = files + QLatin1Char('/') + name;
        int error = renameWithoutReplacing(path, trashed);
        if (error == ENOENT && !madeFiles && itemExists(path) && !itemExists(files)) {
            madeFiles = true;
            error = createPrivateFolder(files) ? renameWithoutReplacing(path, trashed) : EXDEV;
        }
        if (error == 0)
            return trashed;
        ::unlink(QFile::encodeName(infoPath).constData());
        if (error == EEXIST)
            continue;
        if (error == EXDEV)
            return std::nullopt;
        throw FileError::fromErrno(error, FileError::Access::write, path);
    }
}

} // namespace

QString ResultTrash::trashItem(const QString& path)
{
    // The home Trash lives in the XDG data folder, which Qt does not create.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (const auto trashed = moveToHomeTrash(path, dataFolder + QStringLiteral("/Trash")))
        return *trashed;
    // Another volume: its own Trash, as the platform finds it.
    createPrivateFolder(dataFolder);
    QFile file(path);
    if (!file.moveToTrash())
        throw FileError(itemExists(path) ? FileError::Kind::fileWriteUnknown : FileError::Kind::fileNoSuchFile,
            file.errorString());
    if (file.fileName().isEmpty() || file.fileName() == path)
        throw FileError(FileError::Kind::fileWriteUnknown);
    return file.fileName();
}

std::vector<ResultTrash::Move> ResultTrash::moveToTrash(
    const QStringList& paths, const MoveOperation& move, const FileStatReader& statReader)
{
    std::vector<Move> moves;
    try {
        moveAll(paths, move, statReader, moves);
        return moves;
    } catch (...) {
        try {
            restore(moves, statReader);
        } catch (...) {
            throw RecoveryRequired(moves);
        }
        throw;
    }
}

void ResultTrash::restore(const std::vector<Move>& moves, const FileStatReader& statReader)
{
    for (auto it = moves.rbegin(); it != moves.rend(); ++it)
        putBack(*it, statReader);
}

} // namespace qm
