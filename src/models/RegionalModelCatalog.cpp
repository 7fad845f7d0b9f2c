// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/RegionalModelCatalog.h"
#include "models/ModelsObjects.h"

#include "core/ApplicationResources.h"
#include "models/ModelMessages.h"
#include "models/internal/ModelFileSystem.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

namespace qm {

using Catalog = RegionalModelCatalog;
using ManifestStatus = RegionalModelDistribution::ManifestStatus;
using RedistributionStatus = RegionalModelDistribution::RedistributionStatus;

// ---------------------------------------------------------------------------
// Errors

Catalog::CatalogError::CatalogError(Kind kind, qint64 size, QString first, QString second, QStringList paths)
    : std::runtime_error("model catalog error")
    , m_kind(kind)
    , m_size(size)
    , m_first(std::move(first))
    , m_second(std::move(second))
    , m_paths(std::move(paths))
{
    // The base is constructed before the members, so it starts with placeholder text. By this
    // point the members are set and message() can read them; assigning a new runtime_error to the
    // base makes what() return the full English message.
    static_cast<std::runtime_error&>(*this) = std::runtime_error(message().toStdString());
}

Catalog::CatalogError Catalog::CatalogError::manifestTooLarge(qint64 size)
{
    return CatalogError(Kind::manifestTooLarge, size, {}, {}, {});
}
// The two strings take the slots first() and second(); the size stays 0 and the path list empty,
// which matters because operator== compares every slot whatever the kind.
Catalog::CatalogError Catalog::CatalogError::ambiguousSnapshot(const QString& repository, const QString& revision)
{
    return CatalogError(Kind::ambiguousSnapshot, 0, repository, revision, {});
}
// The pack id goes into the first slot, where the snapshot errors keep the repository, so a reader
// must look at kind() before using first().
Catalog::CatalogError Catalog::CatalogError::incompletePack(const QString& packID, const QStringList& missingPaths)
{
    return CatalogError(Kind::incompletePack, 0, packID, {}, missingPaths);
}
Catalog::CatalogError Catalog::CatalogError::snapshotNotReleased(const QString& repository, const QString& revision)
{
    return CatalogError(Kind::snapshotNotReleased, 0, repository, revision, {});
}

QString Catalog::CatalogError::message() const
{
    switch (m_kind) {
    case Kind::manifestTooLarge:
        return u"Regional model manifest is unexpectedly large (%1 bytes)."_qs.arg(m_size);
    case Kind::ambiguousSnapshot:
        // The parts are joined by concatenation, not by arg(), so a percent sign inside a
        // repository or revision is never taken for a placeholder.
        return u"Regional model manifest contains multiple packs for "_qs + m_first + u'@' + m_second + u'.';
    case Kind::incompletePack:
        return u"Regional model pack "_qs + m_first + u" is missing required files: "_qs + m_paths.join(u", "_qs);
    case Kind::snapshotNotReleased:
        return u"Pinned model snapshot is not released: "_qs + m_first + u'@' + m_second + u'.';
    }
    // Reached only if m_kind holds a value outside the enumeration, since each case above returns.
    return {};
}

QString Catalog::CatalogError::localizedDescription() const
{
    using modelmessages::localized;
    // The format strings are lookup keys as well as text, so they have to change together with
    // their translations. Arguments fill the %@ marks from left to right; in "%@@%@" the middle @
    // is literal and gives repository@revision.
    switch (m_kind) {
    case Kind::manifestTooLarge:
        return localized(u"Regional model manifest is unexpectedly large (%@ bytes)."_qs, {QString::number(m_size)});
    case Kind::ambiguousSnapshot:
        return localized(u"Regional model manifest contains multiple packs for %@@%@."_qs, {m_first, m_second});
    case Kind::incompletePack:
        return localized(u"Regional model pack %@ is missing required files: %@"_qs, {m_first, m_paths.join(u", "_qs)});
    case Kind::snapshotNotReleased:
        return localized(u"Pinned model snapshot is not released: %@@%@."_qs, {m_first, m_second});
    }
    return message();
}

bool Catalog::CatalogError::operator==(const CatalogError& other) const
{
    // what() is not compared because it is derived from these same fields. The path lists must
    // also agree in order, which releasedPack makes repeatable by sorting the missing paths.
    return m_kind == other.m_kind && m_size == other.m_size && m_first == other.m_first && m_second == other.m_second
        && m_paths == other.m_paths;
}

// ---------------------------------------------------------------------------
// Manifest reading

namespace {

// Reads at most `limit` + 1 bytes of a file without following a final link.
QByteArray readBounded(const QString& path, qint64 limit)
{
    // O_NOFOLLOW makes the open fail if the last path component is a symbolic link, though links
    // in parent directories are still followed. O_NONBLOCK keeps the open from hanging on a FIFO
    // without a writer, and O_CLOEXEC keeps the descriptor out of programs started by exec.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        modelfs::throwPosix(errno, u"open"_qs, path);
    QByteArray data;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    // The size is tested between chunks, so the result can pass the limit by up to one chunk. With
    // a limit of 16777216 and chunks of 1048576 bytes, 16 full chunks reach the limit exactly and
    // one more read takes place, for at most 17825792 bytes. A result longer than the limit tells
    // the caller that the file is too large.
    while (data.size() <= limit) {
        const ssize_t count = ::read(fd, chunk.data(), static_cast<size_t>(chunk.size()));
        // A signal arriving before any data was read is no failure; the same read is tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            // The error number is saved first because close() may overwrite errno.
            const int error = errno;
            ::close(fd);
            modelfs::throwPosix(error, u"read"_qs, path);
        }
        if (count == 0)
            break;
        // A read may return fewer bytes than asked for, and the rest of the chunk is uninitialised
        // or left from an earlier round, so just the first count bytes are taken.
        data.append(chunk.constData(), count);
    }
    ::close(fd);
    return data;
}

// The checks run from cheap to costly: file type, reported size, bounded read, decoding,
// validation. Each failure throws its own error type, which loadManifest passes on and
// readManifestQuietly swallows.
RegionalModelDistribution::Manifest readManifestFile(const QString& path)
{
    const auto st = modelfs::linkStatus(path);
    if (!st)
        modelfs::throwPosix(errno, u"stat"_qs, path);
    // Directories, devices and pipes are refused here, before anything is opened.
    if (!S_ISREG(st->st_mode))
        throw RegionalModelDownloader::DownloadError::unsafeLocalPath(path);
    const qint64 size = st->st_size;
    if (size < 1 || size > Catalog::maximumManifestSize)
        throw Catalog::CatalogError::manifestTooLarge(size);
    const QByteArray data = readBounded(path, Catalog::maximumManifestSize);
    // The file can grow or be replaced between the status call and the read, so the limit is
    // applied again to the bytes actually read.
    if (data.size() > Catalog::maximumManifestSize)
        throw Catalog::CatalogError::manifestTooLarge(data.size());
    auto manifest = RegionalModelDistribution::Manifest::decode(data);
    // decode() checks only that the JSON has the expected fields and types. The rules on content
    // are applied here, so callers receive no manifest that failed them.
    manifest.validate();
    return manifest;
}

// A missing path, an unreadable file and an invalid manifest all end as no value, so a caller
// cannot tell them apart. The static installed-pack lookups depend on this to stay free of
// manifest errors.
std::optional<RegionalModelDistribution::Manifest> readManifestQuietly(const std::optional<QString>& path)
{
    if (!path)
        return std::nullopt;
    try {
        return readManifestFile(*path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QSet<QString> pathsOf(const RegionalModelDistribution::Pack& pack)
{
    return pack.relativePathSet();
}

// Both comparisons are exact and case-sensitive, so a revision written in capitals does not match
// the same digits in small letters.
bool sameSnapshot(const RegionalModelDistribution::Pack& pack, const QString& repository, const QString& revision)
{
    return pack.repository == repository && pack.revision == revision;
}

// A pack in pendingReview is refused whatever the flag says; the flag widens the choice only to
// upstreamOnly.
bool isServable(const RegionalModelDistribution::Pack& pack, bool acceptUpstreamOnly)
{
    return pack.redistributionStatus == RedistributionStatus::approved
        || (acceptUpstreamOnly && pack.redistributionStatus == RedistributionStatus::upstreamOnly);
}

// The one released pack of a snapshot that holds every required path, for the
// synchronous lookups; none or several give no value.
std::optional<RegionalModelDistribution::Pack> uniqueInstalledCandidate(const QString& repository,
                                                                        const QString& revision,
                                                                        const QSet<QString>& requiredPaths,
                                                                        const std::optional<QString>& manifestURL)
{
    // The form of the revision is checked before any file access, so a branch name such as "main",
    // with 4 characters, returns at once.
    if (revision.size() != 40 || containsNonHexDigit(revision))
        return std::nullopt;
    const auto manifest = readManifestQuietly(manifestURL);
    if (!manifest || manifest->status != ManifestStatus::released)
        return std::nullopt;
    std::optional<RegionalModelDistribution::Pack> found;
    for (const auto& pack : manifest->packs) {
        // contains() with a set is a subset test, so an empty requiredPaths is met by every pack.
        // Passing true lets an installed upstreamOnly pack be found as well as an approved one.
        if (!sameSnapshot(pack, repository, revision) || !isServable(pack, true)
            || !pathsOf(pack).contains(requiredPaths))
            continue;
        // A second match makes the answer ambiguous. releasedPack throws in that case, while this
        // lookup gives no value and does not simply keep the first.
        if (found)
            return std::nullopt;
        found = pack;
    }
    return found;
}

// The pack's tree under the root, when it stays inside the root.
std::optional<QString> containedTree(const RegionalModelDistribution::Pack& pack, const std::optional<QString>& root)
{
    // cleanPath works on the text alone: it folds "." and ".." without following links. With root
    // "/m" and installDirectory "../x" the directory becomes "/x/" plus the revision, which lacks
    // the prefix "/m/" and is refused.
    const QString cleanRoot = QDir::cleanPath(root.value_or(RegionalModelDownloader::defaultRootURL()));
    const QString directory = QDir::cleanPath(cleanRoot + u'/' + pack.installDirectory + u'/' + pack.revision);
    // The closing slash stops "/m2/x" from passing as a child of "/m". A root of "/" already ends
    // in one and must not get a second.
    const QString prefix = cleanRoot.endsWith(u'/') ? cleanRoot : cleanRoot + u'/';
    if (!directory.startsWith(prefix))
        return std::nullopt;
    return directory;
}

// Stops at the first file that fails. It compares sizes and not content, and a pack without files
// passes once its directory resolves.
bool everyFilePresentWithSize(const RegionalModelDistribution::Pack& pack, const QString& directory)
{
    // The directory is resolved too, because the files are compared in resolved form. Otherwise a
    // root reached through a link would make every file look as if it lay outside the tree.
    const auto resolvedDirectory = modelfs::resolved(directory);
    if (!resolvedDirectory)
        return false;
    const QString resolvedPrefix = *resolvedDirectory + u'/';
    const QString plainPrefix = directory + u'/';
    for (const auto& file : pack.files) {
        const QString path = QDir::cleanPath(directory + u'/' + file.relativePath);
        const auto real = modelfs::resolved(path);
        const auto st = modelfs::linkStatus(path);
        // Two containment tests are needed: the textual one refuses a relativePath that climbs out
        // with "..", and the resolved one refuses a path that leaves the tree through a linked
        // directory. The null tests come before the dereferences and must stay in that order.
        if (!path.startsWith(plainPrefix) || !real || !real->startsWith(resolvedPrefix) || !st
            || !S_ISREG(st->st_mode) || st->st_size != file.byteCount)
            return false;
    }
    return true;
}

// The tree of the one installed candidate, inside the root, when `accepts`
// finds it in order; no value otherwise.
std::optional<QString> acceptedInstalledTree(
    const QString& repository, const QString& revision, const QSet<QString>& requiredPaths,
    const std::optional<QString>& manifestURL, const std::optional<QString>& root,
    const std::function<bool(const RegionalModelDistribution::Pack&, const QString&)>& accepts)
{
    // Selection uses the manifest alone, then the path is formed, and accepts runs last, so it is
    // called only with a unique pack and a directory textually inside the root.
    const auto pack = uniqueInstalledCandidate(repository, revision, requiredPaths, manifestURL);
    if (!pack)
        return std::nullopt;
    const auto directory = containedTree(*pack, root);
    if (!directory || !accepts(*pack, *directory))
        return std::nullopt;
    return directory;
}

} // namespace

// ---------------------------------------------------------------------------

Catalog::RegionalModelCatalog(std::shared_ptr<RegionalModelDownloader> downloader,
                              ManifestURLProvider manifestURLProvider)
    : m_downloader(std::move(downloader))
    , m_manifestURLProvider(std::move(manifestURLProvider))
{
}

Catalog& Catalog::shared()
{
    return ModelsObjects::process().module().catalog;
}

std::optional<QString> Catalog::defaultManifestURL()
{
    return ApplicationResources::url(QLatin1String(manifestResourceName), u"json"_qs);
}

std::optional<Catalog::Manifest> Catalog::loadManifest() const
{
    // The lock covers both the provider call and the file read, so loads on one catalog run one at
    // a time. The mutex is not recursive: a provider must not call back into a method of this
    // catalog that loads the manifest.
    std::lock_guard executor(m_executor);
    // Calling an empty std::function would throw, so a catalog built without a provider behaves
    // like one whose provider finds no file.
    const auto url = m_manifestURLProvider ? m_manifestURLProvider() : std::nullopt;
    if (!url)
        return std::nullopt;
    return readManifestFile(*url);
}

// Candidates are narrowed in two steps so that the outcomes stay distinct: no servable pack for
// the snapshot gives no value, servable packs that all lack some path throw incompletePack, and
// several complete packs throw ambiguousSnapshot.
std::optional<Catalog::ReleasedPack> Catalog::releasedPack(const QString& repository, const QString& revision,
                                                           const QSet<QString>& requiredPaths,
                                                           bool acceptUpstreamOnly) const
{
    const auto manifest = loadManifest();
    if (!manifest || manifest->status != ManifestStatus::released)
        return std::nullopt;
    // The pointers refer into the local manifest, which is neither changed nor moved while they
    // are in use.
    std::vector<const Pack*> candidates;
    for (const Pack& pack : manifest->packs) {
        if (sameSnapshot(pack, repository, revision) && isServable(pack, acceptUpstreamOnly))
            candidates.push_back(&pack);
    }
    if (candidates.empty())
        return std::nullopt;

    std::vector<const Pack*> holders;
    for (const Pack* pack : candidates) {
        if (pathsOf(*pack).contains(requiredPaths))
            holders.push_back(pack);
    }
    if (holders.empty()) {
        // Name the closest pack (most required paths held, earliest first) and what it lacks.
        const Pack* closest = nullptr;
        // Starting at -1 lets even a pack holding none of the required paths win, so closest is
        // set whenever there is a candidate, and the dereference below relies on that.
        qsizetype bestHeld = -1;
        for (const Pack* pack : candidates) {
            // intersect() changes the set it is called on, hence the copy of requiredPaths.
            const qsizetype held = QSet<QString>(requiredPaths).intersect(pathsOf(*pack)).size();
            // The strict comparison keeps the earliest pack on a tie. If a, b and c are required
            // and the packs hold {a}, {a, b} and {b, c}, the counts are 1, 2 and 2; the second
            // pack is named and c is reported missing.
            if (held > bestHeld) {
                bestHeld = held;
                closest = pack;
            }
        }
        QStringList missing = QSet<QString>(requiredPaths).subtract(pathsOf(*closest)).values();
        // QSet has no fixed order, so sorting keeps the message and the error comparison the same
        // from run to run.
        std::sort(missing.begin(), missing.end());
        throw CatalogError::incompletePack(closest->id, missing);
    }
    if (holders.size() > 1)
        throw CatalogError::ambiguousSnapshot(repository, revision);
    // Manifest and pack are both copied out, so the result does not depend on the local manifest
    // that the pointers refer to.
    return ReleasedPack{*manifest, *holders.front()};
}

// The result has three states, and testing the optional in a condition shows only whether a value
// is present. A caller must tell false, true and no value apart explicitly.
std::optional<bool> Catalog::distributionPolicy(const QString& repository, const QString& revision) const
{
    const auto manifest = loadManifest();
    if (!manifest)
        return false;
    std::vector<const Pack*> matching;
    for (const Pack& pack : manifest->packs) {
        if (sameSnapshot(pack, repository, revision))
            matching.push_back(&pack);
    }
    switch (manifest->status) {
    case ManifestStatus::preparing:
        // While the manifest is preparing, a matching pack still in pendingReview blocks the
        // snapshot; a snapshot that is not listed, or has only other statuses, is reported as not
        // governed.
        for (const Pack* pack : matching) {
            if (pack->redistributionStatus == RedistributionStatus::pendingReview)
                return std::nullopt;
        }
        return false;
    case ManifestStatus::released: {
        // This must come before all_of, which is true for an empty range and would otherwise
        // report an unlisted snapshot as open to upstream fetching.
        if (matching.empty())
            return std::nullopt;
        // Every matching pack has to be upstreamOnly and allow the fallback; a single approved
        // pack, or one with the fallback off, turns the answer into no value.
        const bool upstreamOnly = std::all_of(matching.begin(), matching.end(), [](const Pack* pack) {
            return pack->redistributionStatus == RedistributionStatus::upstreamOnly && pack->allowsUpstreamFallback;
        });
        if (upstreamOnly)
            return true;
        return std::nullopt;
    }
    case ManifestStatus::withdrawn:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Catalog::ReleasedPack> Catalog::releasedPackIfAny(const QString& repository, const QString& revision,
                                                                const QSet<QString>& requiredPaths,
                                                                bool acceptUpstreamOnly) const
{
    try {
        return releasedPack(repository, revision, requiredPaths, acceptUpstreamOnly);
    } catch (const RegionalModelDistribution::ValidationError& error) {
        // Only the emptyManifest kind is turned into no value. Other validation errors are
        // rethrown unchanged, and CatalogError and file errors are not caught here at all.
        if (error.kind() == RegionalModelDistribution::ValidationError::Kind::emptyManifest)
            return std::nullopt;
        throw;
    }
}

Catalog::ReleasedPackReadiness Catalog::releasedPackReadiness(const QString& repository, const QString& revision,
                                                              const QSet<QString>& requiredPaths,
                                                              bool acceptUpstreamOnly) const
{
    using Kind = ReleasedPackReadiness::Kind;
    using TreeKind = RegionalModelDownloader::ExistingTreeReadiness::Kind;
    // Errors from the manifest are not turned into unavailable but reach the caller; unavailable
    // means that no released pack was found.
    const auto released = releasedPackIfAny(repository, revision, requiredPaths, acceptUpstreamOnly);
    if (!released)
        return {Kind::unavailable, std::nullopt};
    const auto tree = m_downloader->existingTreeReadiness(released->pack, false);
    switch (tree.kind) {
    // The file list comes from the manifest's pack and the directory from the downloader, for both
    // usable states.
    case TreeKind::verified: return {Kind::verified, VerifiedPack{tree.directory, released->pack.files}};
    case TreeKind::adoptable: return {Kind::adoptable, VerifiedPack{tree.directory, released->pack.files}};
    case TreeKind::notInstalled: break;
    }
    return {Kind::notInstalled, std::nullopt};
}

std::optional<QString> Catalog::installedDirectory(const QString& repository, const QString& revision,
                                                   const QSet<QString>& requiredPaths,
                                                   const std::optional<QString>& manifestURL,
                                                   const std::optional<QString>& root)
{
    return acceptedInstalledTree(repository, revision, requiredPaths, manifestURL, root,
                                 [](const RegionalModelDistribution::Pack& pack, const QString& directory) {
                                     // The directory itself is checked first, and the files are
                                     // examined only if it passes.
                                     return RegionalModelDownloader::isRealDirectory(directory)
                                         && everyFilePresentWithSize(pack, directory);
                                 });
}

std::optional<QString> Catalog::installedVerifiedDirectory(const QString& repository, const QString& revision,
                                                           const QSet<QString>& requiredPaths,
                                                           const std::optional<QString>& manifestURL,
                                                           const std::optional<QString>& root)
{
    // Shares pack selection and containment with installedDirectory and differs only in the final
    // test, which is left to the downloader's receipt check.
    return acceptedInstalledTree(repository, revision, requiredPaths, manifestURL, root,
                                 &RegionalModelDownloader::receiptMatchesTree);
}

// Reads the file directly instead of through readManifestFile, so its type and size are not
// checked beforehand; the bounded read and the length test below limit how much is decoded.
bool Catalog::manifestOffersMirrors(const std::optional<QString>& manifestURL)
{
    if (!manifestURL)
        return false;
    try {
        // A manifest larger than the catalog accepts can serve no pack, so it
        // is not read beyond that size.
        const QByteArray data = readBounded(*manifestURL, maximumManifestSize);
        if (data.size() > maximumManifestSize)
            return false;
        const auto manifest = RegionalModelDistribution::Manifest::decode(data);
        manifest.validate();
        if (manifest.status != ManifestStatus::released)
            return false;
        // One pack with a complete mirror is enough, and a manifest without packs gives false.
        return std::any_of(manifest.packs.begin(), manifest.packs.end(),
                           [](const Pack& pack) { return pack.hasCompleteRegionalMirror(); });
    } catch (const std::exception&) {
        return false;
    }
}

bool Catalog::regionalMirrorsAvailable()
{
    // Initialisation of a local static runs once even when several threads arrive together. A
    // failed read is kept as false too, so a manifest that changes later has no effect until the
    // process restarts.
    static const bool available = manifestOffersMirrors(defaultManifestURL());
    return available;
}

} // namespace qm
