// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ResultTrash.h"

#include "base/InShares.h"
#include "base/PrivateFolder.h"
#include "library/FileError.h"
#include "library/internal/FolderSyncs.h"
#include "library/internal/TrashInfo.h"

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

using library::claimInfo;
using library::trashInfo;
using library::trashName;

namespace {

// Whether an absolute path is clean already: no empty, "." or ".." part and
// no slash at its end. A large removal standardises every path it moves a few
// times, and nearly all of them are clean: only the others are made so.
bool isClean(QStringView path)
{
    if (!path.startsWith(u'/'))
        return false;
    const qsizetype size = path.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (path[i] != u'/')
            continue;
        if (i + 1 == size)
            return size == 1;
        const QChar next = path[i + 1];
        if (next == u'/')
            return false;
        if (next != u'.')
            continue;
        qsizetype end = i + 2; // past "/."
        if (end < size && path[end] == u'.')
            ++end; // past "/.."
        if (end == size || path[end] == u'/')
            return false;
    }
    return true;
}

} // namespace

QString ResultTrash::standardized(const QString& path)
{
    if (isClean(path))
        return path;
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

namespace {

bool itemExists(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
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

// The folder and the name of a standardised path, cut from it: a batch takes
// them for every file it moves.
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameIn(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The Trash entry of a set, when `trashed` lies in one: "<Trash>/files/<set>/<name>".
std::optional<QString> setEntryOf(const QString& trashed)
{
    const QString entry = QFileInfo(trashed).path();
    const QFileInfo entryInfo(entry);
    if (entryInfo.dir().dirName() != QLatin1String("files"))
        return std::nullopt;
    return entry;
}

// Removes a set's entry and its info file once every file of it is back:
// only an empty folder can be removed, so a set still holding a file stays
// as it is.
void removeEmptySet(const QString& entry)
{
    if (::rmdir(QFile::encodeName(entry).constData()) != 0)
        return;
    const QFileInfo item(entry);
    QFile::remove(QDir::cleanPath(item.dir().absoluteFilePath(QStringLiteral("../info/")) + QLatin1Char('/')
        + item.fileName() + QStringLiteral(".trashinfo")));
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

// Moves a path the caller has looked at already; nothing when its file has
// gone since (a failed move is looked into only then).
std::optional<QString> moveExamined(const QString& path, const ResultTrash::MoveOperation& move)
{
    try {
        return move(path);
    } catch (...) {
        if (!itemExists(path))
            return std::nullopt;
        throw;
    }
}

// Appends each move to `moves` as it is made, so a failure leaves the moves to put back.
void moveAll(const QStringList& paths, const ResultTrash::MoveOperation& move, const FileStatReader& statReader,
    ResultTrash::Identities identities, ResultTrash::Examined examined, std::vector<ResultTrash::Move>& moves)
{
    // A path given again is moved once. A removal of many items calls this with
    // each item's few paths, looked through: a set for them cost more than their moves.
    const bool hashed = paths.size() > 8;
    QSet<QString> seen;
    QStringList few;
    for (const QString& given : paths) {
        const QString path = ResultTrash::standardized(given);
        if (hashed ? seen.contains(path) : few.contains(path))
            continue;
        if (hashed)
            seen.insert(path);
        else
            few.append(path);
        std::optional<QString> trashed;
        if (examined == ResultTrash::Examined::beforeEachMove) {
            if (!isToBeMoved(path))
                continue;
            trashed = move(path);
        } else {
            trashed = moveExamined(path, move);
            if (!trashed)
                continue;
        }
        moves.push_back(ResultTrash::Move{path, *trashed,
            identities == ResultTrash::Identities::afterEachMove ? FileIdentity::of(*trashed, statReader) : std::nullopt});
    }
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

// Opens `folder` for renames by name into `descriptor` unless it is open
// already; false with errno when it cannot be.
bool isOpen(int& descriptor, const QString& folder)
{
    if (descriptor < 0)
        descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return descriptor >= 0;
}

void closeDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

} // namespace

QString ResultTrash::trashItem(const QString& path)
{
    // The home Trash lives in the XDG data folder, which Qt does not create.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (const auto trashed = moveToHomeTrash(path, Batch::homeTrash()))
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
    const QStringList& paths, const MoveOperation& move, const FileStatReader& statReader, Identities identities,
    Examined examined)
{
    std::vector<Move> moves;
    try {
        moveAll(paths, move, statReader, identities, examined, moves);
        return moves;
    } catch (...) {
        readIdentities(moves, statReader); // those left for recovery need them
        try {
            restore(moves, statReader);
        } catch (...) {
            throw RecoveryRequired(moves);
        }
        throw;
    }
}

void ResultTrash::readIdentities(std::vector<Move>& moves, const FileStatReader& statReader)
{
    inShares(moves.size(), 1024, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (!moves[i].identity)
                moves[i].identity = FileIdentity::of(moves[i].trashed, statReader);
        }
    });
}

void ResultTrash::restore(const std::vector<Move>& moves, const FileStatReader& statReader)
{
    QSet<QString> sets;
    // The sets emptied are removed whether or not every move went back.
    const auto removeEmptySets = [&] {
        for (const QString& entry : sets)
            removeEmptySet(entry);
    };
    try {
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
            putBack(*it, statReader);
            if (const auto entry = setEntryOf(it->trashed))
                sets.insert(*entry);
        }
    } catch (...) {
        removeEmptySets();
        throw;
    }
    removeEmptySets();
}

// ---- Batch ----

struct ResultTrash::Batch::Set {
    QString folder; // where its files come from
    QString entry;  // "<Trash>/files/<name>" once opened
    bool opened = false;
    bool unusable = false; // the Trash cannot take it: its files take trashItem
    bool used = false;     // a file moved into it
    // The folder and the entry, open for renames by name once they are used.
    int folderDescriptor = -1;
    int entryDescriptor = -1;
};

ResultTrash::Batch::Calls ResultTrash::Batch::systemCalls()
{
    const auto rename = [](int fromFolder, const QString& from, int toFolder, const QString& to) {
        const QByteArray fromName = QFile::encodeName(nameIn(from));
        const QByteArray toName = QFile::encodeName(nameIn(to));
        return ::renameat2(fromFolder, fromName.constData(), toFolder, toName.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    };
    return {rename, [](int descriptor) { return ::fsync(descriptor) == 0 ? 0 : errno; }};
}

QString ResultTrash::Batch::homeTrash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

ResultTrash::Batch::Batch(const QStringList& paths, QString trash, Calls calls)
    : m_trash(std::move(trash))
    , m_calls(std::move(calls))
{
    QSet<QString> given;
    QHash<QString, int> counts;
    for (const QString& path : paths) {
        const qsizetype before = given.size();
        const QString standard = standardized(path);
        given.insert(standard);
        if (given.size() != before)
            ++counts[folderOf(standard)];
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() < setSize)
            continue;
        m_setOf.insert(it.key(), m_sets.size());
        m_sets.push_back(Set{it.key(), {}, false, false, false});
    }
}

ResultTrash::Batch::~Batch()
{
    // A set opened for files that all failed to move, or that all came back, holds nothing.
    for (Set& set : m_sets) {
        closeDescriptor(set.folderDescriptor);
        closeDescriptor(set.entryDescriptor);
        if (set.opened)
            removeEmptySet(set.entry);
    }
}

// Claims the set's names in both Trash folders: its info first, flushed to
// the disk, then its own folder, which must be new (a taken name is skipped,
// as trashItem skips it).
void ResultTrash::Batch::open(Set& set)
{
    for (int attempt = 1;; ++attempt) {
        const std::optional<QString> name = claimSetInfo(set, attempt, m_calls.sync);
        if (!name || makeSetFolder(set, *name) != EEXIST)
            return;
    }
}

// The set's info under the first name from the `attempt`-th on that is free
// (`attempt` is left at it), flushed with `sync` unless it is empty; none
// when the Trash cannot take the set, which is then unusable.
std::optional<QString> ResultTrash::Batch::claimSetInfo(Set& set, int& attempt, const std::function<int(int)>& sync)
{
    const QString infos = m_trash + QStringLiteral("/info");
    const QFileInfo folder(set.folder);
    const QByteArray info = trashInfo(set.folder);
    for (;; ++attempt) {
        const QString name = trashName(folder, attempt);
        const std::optional<bool> claimed
            = claimInfo(infos + QLatin1Char('/') + name + QStringLiteral(".trashinfo"), infos, info, sync);
        if (!claimed) {
            set.unusable = true;
            return std::nullopt;
        }
        if (*claimed)
            return name;
    }
}

// Makes the set's folder under the name its info claimed: 0 once it is
// open, else the error, its info removed (EEXIST: the name is taken; any
// other leaves the set unusable).
int ResultTrash::Batch::makeSetFolder(Set& set, const QString& name)
{
    const QString files = m_trash + QStringLiteral("/files");
    const QString entry = files + QLatin1Char('/') + name;
    const QByteArray entryName = QFile::encodeName(entry);
    int made = ::mkdir(entryName.constData(), 0700);
    if (made != 0 && errno == ENOENT && createPrivateFolder(files))
        made = ::mkdir(entryName.constData(), 0700);
    if (made == 0) {
        set.entry = entry;
        set.opened = true;
        return 0;
    }
    const int error = errno;
    ::unlink(QFile::encodeName(m_trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo")).constData());
    set.unusable = error != EEXIST;
    return error;
}

// Opens every set not open yet as open() does, the sets' infos written
// first and then flushed together, before any folder of theirs is made: one
// flush after another had been most of the time of a removal of files from
// many folders. A failed flush removes the infos written and throws.
void ResultTrash::Batch::openAll()
{
    const QString infos = m_trash + QStringLiteral("/info");
    std::vector<std::pair<Set*, QString>> claimed; // the set and its info's name
    const auto removeClaimed = [&] {
        for (const auto& [set, name] : claimed)
            ::unlink(QFile::encodeName(infos + QLatin1Char('/') + name + QStringLiteral(".trashinfo")).constData());
    };
    try {
        for (Set& set : m_sets) {
            if (set.opened || set.unusable)
                continue;
            int attempt = 1;
            if (const std::optional<QString> name = claimSetInfo(set, attempt, {}))
                claimed.emplace_back(&set, *name);
        }
    } catch (...) {
        removeClaimed();
        throw;
    }
    std::vector<int> descriptors;
    std::optional<library::FailedSync> failed;
    for (const auto& [set, name] : claimed) {
        const QString infoPath = infos + QLatin1Char('/') + name + QStringLiteral(".trashinfo");
        descriptors.push_back(::open(QFile::encodeName(infoPath).constData(), O_RDONLY | O_CLOEXEC));
        if (descriptors.back() < 0 && !failed)
            failed = library::FailedSync{descriptors.size() - 1, errno};
    }
    if (!failed)
        failed = library::syncAll(descriptors, m_calls.sync);
    for (const int descriptor : descriptors) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    if (failed) {
        removeClaimed();
        throw FileError::fromErrno(failed->error, FileError::Access::write,
            infos + QLatin1Char('/') + claimed[failed->at].second + QStringLiteral(".trashinfo"));
    }
    for (const auto& [set, name] : claimed) {
        if (makeSetFolder(*set, name) == EEXIST)
            open(*set); // its folder's name was taken meanwhile: the next free one
    }
}

// Renames `path` into the set's entry under its own name, which `to` is
// given: 0 or the error.
int ResultTrash::Batch::renameInto(Set& set, const QString& path, QString& to)
{
    if (!isOpen(set.folderDescriptor, set.folder) || !isOpen(set.entryDescriptor, set.entry))
        return errno;
    to = set.entry + QLatin1Char('/') + nameIn(path);
    return m_calls.rename(set.folderDescriptor, path, set.entryDescriptor, to);
}

QString ResultTrash::Batch::move(const QString& path)
{
    // By its folder, whose name is short and whose sets are few: a lookup of
    // the whole path among tens of thousands waited on memory at every move.
    const auto found = m_setOf.constFind(folderOf(path));
    if (found == m_setOf.constEnd())
        return trashItem(path);
    Set& set = m_sets[*found];
    if (!set.opened && !set.unusable)
        openAll();
    if (set.unusable)
        return trashItem(path);
    QString to;
    int error = renameInto(set, path, to);
    if (error == ENOENT && !itemExists(set.entry) && itemExists(path)) {
        // A rollback that emptied the set removed it: the next file opens it again.
        closeDescriptor(set.entryDescriptor);
        set.opened = false;
        set.used = false;
        open(set);
        if (set.unusable)
            return trashItem(path);
        error = renameInto(set, path, to);
    }
    if (error == EXDEV && !set.used) {
        // The folder lies on another volume: its files go to that volume's Trash one by one.
        closeDescriptor(set.entryDescriptor);
        removeEmptySet(set.entry);
        set.opened = false;
        set.unusable = true;
        return trashItem(path);
    }
    if (error != 0)
        throw FileError::fromErrno(error, FileError::Access::write, path);
    set.used = true;
    return to;
}

void ResultTrash::Batch::finish()
{
    QStringList folders;
    for (const Set& set : m_sets) {
        if (set.used)
            folders << set.folder << set.entry;
    }
    if (folders.isEmpty())
        return;
    folders << m_trash + QStringLiteral("/files") << m_trash + QStringLiteral("/info");
    std::vector<int> descriptors;
    const auto closeAll = [&] {
        for (const int descriptor : descriptors)
            ::close(descriptor);
    };
    for (const QString& folder : folders) {
        const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) {
            const int error = errno;
            closeAll();
            throw FileError::fromErrno(error, FileError::Access::write, folder);
        }
        descriptors.push_back(descriptor);
    }
    const std::optional<library::FailedSync> failed = library::syncAll(descriptors, m_calls.sync);
    closeAll();
    if (failed)
        throw FileError::fromErrno(failed->error, FileError::Access::write, folders.at(qsizetype(failed->at)));
}

} // namespace qm
