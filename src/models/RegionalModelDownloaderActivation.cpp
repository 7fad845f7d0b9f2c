// SPDX-License-Identifier: GPL-3.0-or-later
// Private staging folders, file placement, pruning, reuse of local copies and
// activation of a staged tree with backup and rollback.
#include "models/RegionalModelDownloader.h"

#include "base/PrivateFolder.h"
#include "core/QuillmarshLog.h"
#include "models/internal/ModelFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace qm {

using Downloader = RegionalModelDownloader;

namespace {

constexpr mode_t placedFileMode = 0600;

// Cleaning first drops a trailing slash, so "/a/b/" gives "/a"; QFileInfo alone would answer
// "/a/b".
QString parentOf(const QString& path)
{
    return QFileInfo(QDir::cleanPath(path)).path();
}

// Resolves links in the longest existing part of `path` and appends the rest,
// so a folder that does not exist yet is judged by where it would be created.
QString resolvedAsFarAsPossible(const QString& path)
{
    // With "/r" a link to "/data" and "/r/x/y" not created yet, the loop peels off "y", then "x",
    // resolves "/r" and returns "/data/x/y".
    QString existing = QDir::cleanPath(path);
    QStringList rest;
    while (!modelfs::exists(existing)) {
        const QFileInfo info(existing);
        // The top of a path is its own parent; without this stop the loop would never end there.
        if (info.path() == existing)
            break;
        rest.prepend(info.fileName());
        existing = info.path();
    }
    // If resolving fails, the unresolved path is used, so the caller's containment test still has
    // something to judge.
    const QString base = modelfs::resolved(existing).value_or(existing);
    return rest.isEmpty() ? base : QDir::cleanPath(base + u'/' + rest.join(u'/'));
}

// Both sides are resolved, because a root that is itself reached through a link would otherwise
// never contain its own resolved children.
bool resolvedWithin(const QString& parent, const QString& root)
{
    return modelfs::isWithin(resolvedAsFarAsPossible(parent), resolvedAsFarAsPossible(root));
}

void makeDirectories(const QString& path)
{
    // A non-zero result is the error number, and `failed` names the folder that the exception
    // reports.
    QString failed;
    if (const int error = createMissingPrivateFolders(QDir::cleanPath(path), &failed))
        modelfs::throwPosix(error, u"mkdir"_qs, failed);
}

// Sets a placed file's mode through a descriptor, so a link swapped in is never followed.
void restrictFile(const QString& path)
{
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps it from hanging if the path
    // names a FIFO.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        modelfs::throwPosix(errno, u"open"_qs, path);
    const int result = ::fchmod(fd, placedFileMode);
    // Saved before close(), which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (result != 0)
        modelfs::throwPosix(error, u"chmod"_qs, path);
}

// Copies a regular file into a new private file; the destination must not exist.
bool copyFile(const QString& source, const QString& destination)
{
    // A link as source is refused, so callers pass an already resolved path, as
    // `localReuseCandidate` returns.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return false;
    // O_EXCL fails on any existing entry, which is why `reuseLocalCopy` clears a stale copy first.
    // On a later failure the partial file stays behind for the caller to remove.
    const int out = ::open(QFile::encodeName(destination).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, placedFileMode);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    for (;;) {
        // Null offsets make the kernel advance both descriptors' own positions, so each round, and
        // the sendfile fallback too, continues where the last one stopped. One call moves at most
        // 1 GiB, so large files take several rounds.
        const ssize_t count = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (count == 0)
            break;
        if (count > 0)
            continue;
        if (errno == EINTR)
            continue;
        // Not supported between these file systems: fall back to sendfile.
        if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
            for (;;) {
                // A positive count or EINTR goes round again; only zero, the end of the source,
                // ends the loop with `ok` still true.
                const ssize_t sent = ::sendfile(out, in, nullptr, 1 << 30);
                if (sent == 0)
                    break;
                if (sent < 0 && errno != EINTR) {
                    ok = false;
                    break;
                }
            }
        } else {
            ok = false;
        }
        break;
    }
    // close() can report a delayed write error, so its result counts. It stands first in the
    // condition so that the descriptor is closed even when the copy has already failed.
    ok = ::close(out) == 0 && ok;
    ::close(in);
    return ok;
}

// Removes an item and reports a failure, for the rollback of an activation.
void removeItemOrThrow(const QString& path)
{
    // An item that is already gone counts as removed.
    const auto st = modelfs::linkStatus(path);
    if (!st)
        return;
    if (S_ISDIR(st->st_mode)) {
        // removeRecursively() returns only a bool and may leave errno at zero, so EIO stands in to
        // keep the exception from carrying "no error".
        if (!QDir(path).removeRecursively())
            modelfs::throwPosix(errno ? errno : EIO, u"remove"_qs, path);
        return;
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        modelfs::throwPosix(errno, u"remove"_qs, path);
}

// A rename never copies, so both paths must be on one file system. It replaces an existing file in
// one step but fails on a non-empty folder, so activation first moves the old tree away.
void moveItem(const QString& source, const QString& destination)
{
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) != 0)
        modelfs::throwPosix(errno, u"rename"_qs, source);
}

QString descriptionOf(const std::exception& error)
{
    if (const auto* download = dynamic_cast<const Downloader::DownloadError*>(&error))
        return download->message();
    return QString::fromUtf8(error.what());
}

// A DownloadError passes unchanged; anything else becomes promotionFailed.
[[noreturn]] void throwActivationError(const std::exception_ptr& error)
{
    // An exception_ptr can only be inspected by rethrowing it. The first handler keeps a
    // DownloadError's kind, so callers can still tell the cases apart.
    try {
        std::rethrow_exception(error);
    } catch (const Downloader::DownloadError&) {
        throw;
    } catch (const std::exception& other) {
        throw Downloader::DownloadError::promotionFailed(descriptionOf(other));
    }
}

QString descriptionOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return descriptionOf(e);
    }
}

} // namespace

// ---------------------------------------------------------------------------

void Downloader::ensurePrivateDirectory(const QString& path)
{
    const auto st = modelfs::linkStatus(path);
    if (st && !S_ISDIR(st->st_mode))
        throw DownloadError::unsafeLocalPath(path);
    if (!st)
        makeDirectories(path);
    // The mode is set on existing folders too, so one created earlier with wider access is
    // narrowed.
    if (::chmod(QFile::encodeName(path).constData(), privateFolderMode) != 0)
        modelfs::throwPosix(errno, u"chmod"_qs, path);
    // A link swapped in after the check would have been followed by chmod; refuse it.
    const auto after = modelfs::linkStatus(path);
    if (!after || !S_ISDIR(after->st_mode))
        throw DownloadError::unsafeLocalPath(path);
}

void Downloader::ensureContainedParent(const QString& destination, const QString& root)
{
    const QString parent = parentOf(destination);
    const QString cleanRoot = QDir::cleanPath(root);
    // The first test catches ".." in the text: under root "/p", "/p/../q/f" has the parent "/q".
    // The second catches a link inside the root that leads out of it, which the text alone can't
    // show.
    if (!modelfs::isWithin(parent, cleanRoot) || !resolvedWithin(parent, cleanRoot))
        throw DownloadError::unsafeLocalPath(destination);
    ensurePrivateDirectory(parent);
    // Asked again because the folders now exist and one of them may have become a link since the
    // first test.
    if (!resolvedWithin(parent, cleanRoot))
        throw DownloadError::unsafeLocalPath(destination);
}

void Downloader::placeFile(const QString& source, const QString& destination)
{
    const auto existing = modelfs::linkStatus(destination);
    // rename() can't put a file over a folder, so a folder goes first; an existing file or link is
    // replaced by the rename itself.
    if (existing && S_ISDIR(existing->st_mode))
        removeItemOrThrow(destination);
    moveItem(source, destination);
    restrictFile(destination);
}

void Downloader::pruneUnexpectedEntries(const QString& directory, const QSet<QString>& expected)
{
    // The closing slash keeps a sibling such as "payload2" from matching the prefix of "payload".
    const QString prefix = QDir::cleanPath(directory) + u'/';
    const QString receiptName = QLatin1String(receiptFileName);
    // Paths are collected first and unlinked after the walk, so the folders aren't changed while
    // they are being read. Folders themselves stay, even when they end up empty.
    QStringList doomed;
    modelfs::walk(directory, [&](const QString& path, const std::optional<struct stat>& st) {
        if (!st || S_ISDIR(st->st_mode))
            return modelfs::WalkStep::Continue;
        const QString clean = QDir::cleanPath(path);
        if (!clean.startsWith(prefix))
            return modelfs::WalkStep::Continue;
        const QString relative = clean.mid(prefix.size());
        if (relative != receiptName && !expected.contains(relative))
            doomed.append(clean);
        return modelfs::WalkStep::Continue;
    });
    for (const QString& path : doomed)
        ::unlink(QFile::encodeName(path).constData());
}

void Downloader::removeItemQuietly(const QString& path)
{
    modelfs::removeTree(path);
}

// Judges by size and allocated blocks only and reads no content, so a result is just a candidate;
// both callers check its SHA-256 before relying on it.
std::optional<QString> Downloader::localReuseCandidate(const FileArtifact& file, const Pack& pack) const
{
    // "org/name" becomes "org--name", one folder name instead of two levels.
    const QString repositoryKey = QString(pack.repository).replace(u'/', u"--"_qs);
    for (const QString& root : m_localReuseRoots) {
        // Tried in order: the plain relative path, a tree by repository and revision, then the two
        // cache forms. The last one is named by the hash, so it can match whatever revision stored
        // the file.
        const QStringList candidates{
            root + u'/' + file.relativePath,
            root + u'/' + repositoryKey + u'/' + pack.revision + u'/' + file.relativePath,
            root + u"/models--"_qs + repositoryKey + u"/snapshots/"_qs + pack.revision + u'/' + file.relativePath,
            root + u"/models--"_qs + repositoryKey + u"/blobs/"_qs + file.sha256,
        };
        for (const QString& candidate : candidates) {
            // Cache entries may be links to the stored data; resolving them gives `copyFile`,
            // which refuses links, the real file.
            const auto real = modelfs::resolved(candidate);
            if (!real)
                continue;
            const auto st = modelfs::linkStatus(*real);
            if (!st || !S_ISREG(st->st_mode) || st->st_size != file.byteCount)
                continue;
            // No cloud-item state on this platform: the data must really be on
            // disk, which the allocated size shows.
            if (static_cast<qint64>(st->st_blocks) * 512 < st->st_size)
                continue;
            // A 1,000-byte file occupying 8 blocks gets here, since 8 × 512 = 4,096 covers it; a
            // sparse file of 1 MiB with no blocks allocated does not.
            return *real;
        }
    }
    return std::nullopt;
}

bool Downloader::reuseLocalCopy(const FileArtifact& file, const Pack& pack, const QString& destination) const
{
    const auto candidate = localReuseCandidate(file, pack);
    if (!candidate)
        return false;
    // The copy sits beside its destination, so the final rename stays within one folder.
    const QString reuse = destination + u".reuse"_qs;
    removeItemQuietly(reuse);
    if (!copyFile(*candidate, reuse)) {
        removeItemQuietly(reuse);
        return false;
    }
    try {
        // The private copy is hashed, not the candidate, so a change to the source after copying
        // can't reach the pack.
        ArtifactIntegrity::verify(reuse, file.byteCount, file.sha256);
        placeFile(reuse, destination);
    } catch (const std::exception&) {
        // A failed check or placement means "no usable copy" to the caller, not an error.
        removeItemQuietly(reuse);
        return false;
    }
    const bool verified = isVerifiedRegularFile(destination, file);
    removeItemQuietly(reuse);
    return verified;
}

// `payload` must already hold every pack file and a matching receipt, and must have a staging
// folder of its own: its parent folder is deleted on success and after an undone swap.
void Downloader::activateStagedTree(const QString& payload, const QString& destination, const Pack& pack) const
{
    const auto executor = enterExecutor();
    ensurePrivateDirectory(parentOf(destination));

    // The UUID is upper-case because `isBackupName` matches only that form; a lower-case name
    // would never be swept.
    const QString backup =
        m_root + u"/.backup-"_qs + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const bool hadTree = modelfs::exists(destination);
    if (hadTree) {
        try {
            moveItem(destination, backup);
        } catch (...) {
            // Nothing has changed yet, so there is nothing to roll back; the payload stays in
            // staging for the caller.
            throwActivationError(std::current_exception());
        }
    }

    // Tells the rollback whether `destination` now holds the new tree or is still empty.
    bool payloadMoved = false;
    std::exception_ptr failure;
    try {
        moveItem(payload, destination);
        payloadMoved = true;
        // The hook runs before the checks, so whatever it changes in the tree is judged with the
        // rest.
        if (m_postActivationHook)
            m_postActivationHook(destination);
        if (!receiptReadiness(pack, destination).isMatching())
            throw DownloadError::promotionFailed(u"the activated file tree or receipt did not verify"_qs);
        // The receipt is compared first, then the files themselves; the identities found here go
        // into the receipt registered for the final location.
        const auto identities = verifyInstalledTree(pack, destination, false);
        if (!identities)
            throw DownloadError::promotionFailed(u"the activated file tree or receipt did not verify"_qs);
        registerReceipt(pack, destination, *identities);
    } catch (...) {
        // Kept rather than handled here, so that the rollback can throw its own error and still
        // quote this one.
        failure = std::current_exception();
    }

    const QString stagingFolder = parentOf(payload);
    if (!failure) {
        // The new tree is verified and carries its receipt: a backup that cannot
        // be removed now is left for the next sweep, never a reason to undo it.
        if (hadTree) {
            try {
                removeItemOrThrow(backup);
            } catch (const std::exception& error) {
                QuillmarshLog::download.error(u"Left the previous model tree at %1: %2"_qs.arg(
                    backup, QString::fromUtf8(error.what())));
            }
        }
        removeItemQuietly(stagingFolder);
        return;
    }

    // Roll back: the new tree goes, the previous one comes back.
    const auto rollbackFailed = [&](const std::exception& rollbackError) {
        // Reports both failures and where the previous tree lies, since it could not be put back.
        throw DownloadError::promotionFailed(descriptionOf(failure) + u"; rollback failed: "_qs
                                             + descriptionOf(rollbackError) + u"; backup retained at "_qs + backup);
    };
    if (payloadMoved) {
        try {
            // The new tree must go first, because the backup can't be renamed onto a non-empty
            // folder.
            removeItemOrThrow(destination);
        } catch (const std::exception& error) {
            rollbackFailed(error);
        }
        // Its content went with the removed tree; the empty staging folder goes too.
        removeItemQuietly(stagingFolder);
    }
    if (hadTree) {
        try {
            moveItem(backup, destination);
        } catch (const std::exception& error) {
            rollbackFailed(error);
        }
    }
    // Reached with the previous state restored; the caller gets the original failure, not a
    // rollback error.
    throwActivationError(failure);
}

} // namespace qm
