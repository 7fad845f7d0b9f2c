// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ResultTrash.h"

#include "base/PrivateFolder.h"
#include "library/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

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
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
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
        if (!QFileInfo::exists(path)) // follows links: a broken link counts as missing
            continue;
        if (isSymbolicLink(path))
            throw FileError(FileError::Kind::fileWriteNoPermission);
        const QString trashed = move(path);
        moves.push_back(ResultTrash::Move{path, trashed, FileIdentity::of(trashed, statReader)});
    }
}

} // namespace

QString ResultTrash::trashItem(const QString& path)
{
    // The home Trash lives in the XDG data folder, which Qt does not create.
    createPrivateFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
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
