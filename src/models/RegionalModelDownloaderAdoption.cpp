// SPDX-License-Identifier: GPL-3.0-or-later
// Adoption of packs that are already on this computer, and the sweep of what
// failed or killed installs left under the root.
#include "models/RegionalModelDownloader.h"

#include "core/QuillmarshLog.h"
#include "models/internal/ModelFileSystem.h"

#include <QDir>
#include <QRegularExpression>
#include <QUuid>

#include "base/CancellationError.h"

namespace qm {

using Downloader = RegionalModelDownloader;
using ManifestStatus = RegionalModelDistribution::ManifestStatus;

namespace {

constexpr auto incomingFolder = ".incoming";
constexpr auto backupPrefix = ".backup-";
// `isLocalStagingName` spells out the same text in its pattern, so the two must change together.
constexpr auto localStagingMarker = "-local-";

// "-local-" followed by an upper-case UUID ends the name of an adoption's staging.
bool isLocalStagingName(const QString& name)
{
    // Anchored only at the end, because the pack's staging name comes before the marker.
    static const QRegularExpression pattern(
        u"-local-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_qs);
    return pattern.match(name).hasMatch();
}

bool isBackupName(const QString& name)
{
    // Anchored at both ends, so a folder such as ".backup-old" is left alone.
    static const QRegularExpression pattern(
        u"^\\.backup-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_qs);
    return pattern.match(name).hasMatch();
}

QStringList entryNames(const QString& folder)
{
    // Hidden is needed because backup names start with a dot, and System lists broken links as
    // well.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

void Downloader::discardStaging(const QString& stagingFolder) const
{
    removeItemQuietly(stagingFolder);
}

void Downloader::sweepLeftovers(const std::optional<QSet<QString>>& currentStagingNames) const
{
    // `installedPackDirectory` fills its staging folder under this same lock, so a sweep from
    // another thread can't delete one in use.
    const auto executor = enterExecutor();
    if (!isRealDirectory(m_root))
        return;
    const auto sweep = [](const QString& path, const char* what) {
        QuillmarshLog::download.info(u"Removing %1 %2"_qs.arg(QLatin1String(what), path));
        removeItemQuietly(path);
    };
    for (const QString& name : entryNames(m_root)) {
        if (isBackupName(name))
            sweep(m_root + u'/' + name, "a leftover model backup");
    }
    const QString incoming = m_root + u'/' + QLatin1String(incomingFolder);
    if (!isRealDirectory(incoming))
        return;
    for (const QString& name : entryNames(incoming)) {
        // Adoption folders go whatever names are given. Other folders go only when a set is given
        // and lacks their name; without a set they stay.
        if (isLocalStagingName(name))
            sweep(incoming + u'/' + name, "a leftover local staging folder");
        else if (currentStagingNames && !currentStagingNames->contains(name))
            sweep(incoming + u'/' + name, "staging of a pack no longer offered");
    }
}

// Goes from cheap to costly: the receipt, full hashing of the installed tree, then assembly from
// local copies. No value means that the pack must be fetched or that an install is running; a
// conflicting receipt throws, so that tree is not replaced.
std::optional<QString> Downloader::installedPackDirectory(const Pack& pack, ManifestStatus status) const
{
    if (status != ManifestStatus::released)
        throw DownloadError::manifestNotReleased();
    const auto executor = enterExecutor();
    const QString destination = installDirectory(pack);

    const ReceiptReadiness readiness = receiptReadiness(pack, destination);
    if (readiness.isConflicting())
        throw DownloadError::conflictingManifestDestination();
    if (readiness.isMatching() && receiptMatchesTree(pack, destination))
        return destination;
    // Rescues a tree whose receipt is missing, invalid or out of date: if every file passes with
    // the memo bypassed, a new receipt is registered and nothing is copied.
    if (const auto identities = verifyInstalledTree(pack, destination, true)) {
        registerReceipt(pack, destination, *identities);
        return destination;
    }
    // Tested before the sweep and staging, so a running install keeps the destination to itself.
    if (installFlightRunning(destination))
        return std::nullopt;

    // Called without names, so download staging folders survive and only backups and old adoption
    // folders go.
    sweepLeftovers();
    const QString incoming = m_root + u'/' + QLatin1String(incomingFolder);
    ensurePrivateDirectory(m_root);
    ensurePrivateDirectory(incoming);
    const QString staging = incoming + u'/' + stagingName(pack) + QLatin1String(localStagingMarker)
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString payload = staging + u"/payload"_qs;
    ensurePrivateDirectory(staging);
    ensurePrivateDirectory(payload);

    try {
        // All or nothing: the first file without a usable local copy discards the whole staging
        // folder, including files already copied.
        for (const FileArtifact& file : pack.files) {
            const QString target = payload + u'/' + file.relativePath;
            ensureContainedParent(target, payload);
            if (!reuseLocalCopy(file, pack, target)) {
                discardStaging(staging);
                return std::nullopt;
            }
        }
        pruneUnexpectedEntries(payload, pack.relativePathSet());
        const auto identities = verifyInstalledTree(pack, payload, false);
        if (!identities) {
            discardStaging(staging);
            return std::nullopt;
        }
        // Written into the payload before the swap, because activation rejects a tree whose
        // receipt doesn't match.
        registerReceipt(pack, payload, *identities);
        // Asked again just before the swap, since activation moves aside whatever tree stands at
        // the destination.
        if (receiptReadiness(pack, destination).isConflicting())
            throw DownloadError::conflictingManifestDestination();
        activateStagedTree(payload, destination, pack);
    } catch (...) {
        // Activation may have removed this folder already; discarding it again covers the failures
        // that leave it behind.
        discardStaging(staging);
        throw;
    }
    return destination;
}

// Takes no lock and changes nothing, so true describes only this moment; `installedPackDirectory`
// copies and verifies afresh. It reads each candidate in full, which takes time for large files.
bool Downloader::canReuseLocalCopies(const Pack& pack, ManifestStatus status, std::stop_token token) const
{
    if (status != ManifestStatus::released)
        throw DownloadError::manifestNotReleased();
    for (const FileArtifact& file : pack.files) {
        // Stands outside the try block, so a cancellation reaches the caller instead of turning
        // into false. It is tested between files, not while one is being hashed.
        throwIfCancelled(token);
        const auto candidate = localReuseCandidate(file, pack);
        if (!candidate)
            return false;
        try {
            ArtifactIntegrity::verify(*candidate, file.byteCount, file.sha256);
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

} // namespace qm
