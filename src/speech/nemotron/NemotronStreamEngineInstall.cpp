// SPDX-License-Identifier: GPL-3.0-or-later
// Where the streaming engine finds its model folder, and how it installs the
// pack when nothing verified is there.
#include "speech/nemotron/NemotronStreamEngine.h"
#include "base/RequiredCollaborator.h"

#include "base/MainThread.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "models/ArtifactIntegrity.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalMirrorConfiguration.h"
#include "models/RegionalModelCatalog.h"
#include "platform/http/HttpClient.h"
#include "speech/gigaam/GigaAMPinnedDownload.h"
#include "models/RegionalInstallChoice.h"
#include "speech/nemotron/NemotronModelPack.h"
#include "speech/nemotron/StreamingAsrBackend.h"
#include "speech/nemotron/internal/MainThreadCall.h"
#include "speech/nemotron/internal/NemotronFailureText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace qm {

using nemotron::callOnMainThread;
using Distribution = RegionalModelDistribution;

namespace {

QString pinnedRepository()
{
    return QString::fromLatin1(NemotronModelPack::repository);
}

QString pinnedRevision()
{
    return QString::fromLatin1(NemotronModelPack::revision);
}

// Cached files that fail their pin are removed (and logged) before the fetch
// replaces them, so none of them is ever taken for the pinned one.
void discardUnverifiedCacheFiles(const QString& root, const NemotronModelPins& table)
{
    // Walks the pin table rather than the folder, so files the table does not name stay untouched.
    // A file that passes its size and digest check is kept for the fetch that follows.
    for (const auto& artifact : table.files) {
        const QString path = QDir(root).filePath(artifact.localFileName);
        // exists() follows links and reports a dangling link as missing. The second test keeps
        // such a link in the loop instead of skipping it as absent.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            continue;
        try {
            ArtifactIntegrity::verify(path, artifact.byteCount, artifact.sha256);
        } catch (const std::exception&) {
            QuillmarshLog::transcribe.error(u"Nemotron cached model file failed verification: "_qs
                                            + artifact.localFileName);
            QFile::remove(path);
        }
    }
}

// What the installation reads on the main thread before it starts.
struct InstallSettings {
    QString downloadingText;
    Distribution::RegionPreference preference = Distribution::RegionPreference::automatic;
};

} // namespace

// Asks the cheapest source first: flags on the main thread, then the catalogue's released pack,
// and last the candidate folders, whose files have to be hashed. The first positive answer ends
// the probe.
bool NemotronStreamEngine::hasVerifiedInstallation()
{
    Q_ASSERT_X(!isMainThread(), "NemotronStreamEngine::hasVerifiedInstallation", "hashes: call it on a worker thread");
    if (callOnMainThread([this] { return m_sharedModels != nullptr || m_verifiedByInventory; }))
        return true;
    try {
        if (const auto released = catalog().releasedPackIfAny(pinnedRepository(), pinnedRevision(),
                                                         NemotronModelPack::requiredPackPaths(), true)) {
            const auto readiness = catalog().downloader().existingTreeReadiness(released->pack);
            // Any state other than notInstalled counts as present, the same test
            // resolveModelDirectory uses, so the two agree about a released pack.
            if (readiness.kind != RegionalModelDownloader::ExistingTreeReadiness::Kind::notInstalled)
                return true;
        }
    } catch (...) {
        // A catalogue error is logged and answered as not installed, without going on to the
        // candidate folders. resolveModelDirectory lets the same error reach its caller instead.
        QuillmarshLog::transcribe.error(u"Nemotron installed-model probe failed: "_qs
                                        + nemotron::failureDescription(std::current_exception()));
        return false;
    }
    return verifiedCandidateDirectory().has_value();
}

// Tries the released pack, then the folder the setup scan verified, then the candidate folders,
// and installs when all three come up empty. The steps run on the calling thread, and each goes to
// the main thread itself for the state it needs.
std::optional<QString> NemotronStreamEngine::resolveModelDirectory(bool allowsDownload, const Status& onStatus,
                                                                   std::stop_token token)
{
    if (const auto released = catalog().releasedPackIfAny(pinnedRepository(), pinnedRevision(),
                                                     NemotronModelPack::requiredPackPaths(), true)) {
        const auto readiness = catalog().downloader().existingTreeReadiness(released->pack);
        if (readiness.kind != RegionalModelDownloader::ExistingTreeReadiness::Kind::notInstalled)
            return NemotronModelPack::variantDirectory(readiness.directory);
    }
    if (auto directory = inventoryVerifiedDirectory())
        return directory;
    if (auto directory = verifiedCandidateDirectory())
        return directory;
    // The local sources have all been asked by now, so a caller that may not download still gets a
    // folder that is already in place, and none otherwise.
    if (!allowsDownload)
        return std::nullopt;
    // The install path calls the status function without testing it, and calling an empty
    // std::function throws. A handler that does nothing stands in for a missing one.
    const Status status = onStatus ? onStatus : Status([](const QString&) {});
    return installPack(status, token);
}

// Copies the remembered folder on the main thread but looks at its files on the calling thread, so
// disk access does not hold up the main thread.
std::optional<QString> NemotronStreamEngine::inventoryVerifiedDirectory()
{
    const auto directory = callOnMainThread([this] { return m_verifiedInstallationDirectory; });
    if (!directory)
        return std::nullopt;
    if (NemotronModelPack::hasInstalledFiles(*directory))
        return directory;
    // Its files are gone: the setup's word no longer holds.
    callOnMainThread([&] {
        // The main thread may have stored another folder while the files were being checked. If A
        // was read and B has been stored since, the comparison fails and B is kept.
        if (m_verifiedInstallationDirectory == directory)
            m_verifiedInstallationDirectory.reset();
    });
    return std::nullopt;
}

// The manifest check runs first, over all candidate folders. Without a manifest, or when no
// candidate matches it, the pin table decides, and then just for the backend's cache folder.
std::optional<QString> NemotronStreamEngine::verifiedCandidateDirectory() const
{
    if (const auto url = manifestURL()) {
        if (auto directory = NemotronModelPack::manifestVerifiedDirectory(candidateModelDirectories(), url))
            return directory;
    }
    return NemotronModelPack::pinVerifiedDirectory(backend().cacheDirectory(), pins());
}

// Main thread only, as it writes engine state and emits the property's signal. Setting the value
// it already has emits nothing, so observers hear of real changes alone.
void NemotronStreamEngine::setDownloading(bool downloading)
{
    if (m_isDownloading == downloading)
        return;
    m_isDownloading = downloading;
    emit isDownloadingChanged();
}

// Wraps the installation in its visible state: the downloading flag and the download centre's
// entry are set before any work starts and cleared on success and on failure alike. Blocks the
// calling thread throughout.
QString NemotronStreamEngine::installPack(const Status& onStatus, std::stop_token token)
{
    const InstallSettings settings = callOnMainThread([this] {
        setDownloading(true);
        ModelDownloadCenter::Item item;
        item.id = QString::fromLatin1(downloadID);
        item.displayName = SettingsKeys::showModelNames.read() ? u"NVIDIA Nemotron 3.5 ASR Streaming 0.6B"_qs
                                                               : localized(u"Newest live speech · Russian"_qs);
        item.destination = QDir(appDataFolder(u"models/v1"_qs)).filePath(u"models/v1"_qs);
        // Clears entries left under this id before adding the new one, so progress updates, which
        // find the entry by id, have a single target.
        downloadCenter().removeAll(item.id);
        downloadCenter().append(std::move(item));
        return InstallSettings{localized(u"Downloading streaming model…"_qs), regional::regionPreference()};
    });
    onStatus(settings.downloadingText);
    // Runs on the worker thread and waits for the main thread, so the flag and the entry are gone
    // before installPack returns or rethrows.
    const auto endInstallation = [this] {
        callOnMainThread([this] {
            downloadCenter().removeAll(QString::fromLatin1(downloadID));
            setDownloading(false);
        });
    };
    try {
        const QString folder = installThroughCatalog(settings.downloadingText, settings.preference, onStatus, token);
        endInstallation();
        return folder;
    } catch (...) {
        // The state is cleared before the error travels on, and the bare throw passes the same
        // exception to the caller, cancellation included.
        endInstallation();
        throw;
    }
}

QString NemotronStreamEngine::installThroughCatalog(const QString& downloading, Distribution::RegionPreference preference,
                                                    const Status& onStatus, std::stop_token token)
{
    // Only an approved pack comes through the mirrors.
    const auto released =
        catalog().releasedPackIfAny(pinnedRepository(), pinnedRevision(), NemotronModelPack::requiredPackPaths(), false);
    // Without a released pack the files come straight from the model hub, each checked against its
    // pin. Both routes end in a variant folder.
    if (!released)
        return fetchPinnedFiles(onStatus, token);
    // Fetched once here and captured by value below, so the posted updates hold a plain pointer
    // rather than a reference to this stack frame.
    ModelDownloadCenter* center = &downloadCenter();
    const auto progress = [&, center](const RegionalModelDownloader::DownloadProgress& report) {
        // A total below 1 is unknown or empty and gives 0 instead of a division by zero. The upper
        // bound keeps a count that overshoots its total at 1.0.
        const double fraction = report.totalBytes < 1
                                    ? 0.0
                                    : std::min(1.0, double(report.completedBytes) / double(report.totalBytes));
        // Rounds down so that 100% does not appear early: 1990 of 2000 bytes is 0.995, which shows
        // as 99%.
        onStatus(downloading + u' ' + QString::number(qint64(std::floor(fraction * 100))) + u'%');
        // Posted rather than waited for, so a busy main thread does not slow the transfer. The
        // fraction is copied because the report may be gone when the update runs.
        postToMainThread([center, fraction] { center->update(QString::fromLatin1(downloadID), fraction, QString()); });
    };
    RegionalInstallFlights& installer =
        requiredCollaborator(m_dependencies.installer, "NemotronStreamEngine", "installer");
    const QString directory = installer.ensureInstalled(released->pack, released->manifest.status, preference,
                                                        regional::localeRegionCode(), progress, token);
    return NemotronModelPack::variantDirectory(directory);
}

// The order matters: refuse without pins, drop cached files that fail theirs, download, then
// verify the whole folder again before handing it out.
QString NemotronStreamEngine::fetchPinnedFiles(const Status& onStatus, std::stop_token token)
{
    // Nothing is fetched that cannot be checked file by file.
    const NemotronModelPins& table = pins();
    // An empty table would leave nothing to compare the files with, so this stops before the cache
    // or the network is touched.
    if (table.isEmpty())
        throw RegionalModelCatalog::CatalogError::snapshotNotReleased(pinnedRepository(), pinnedRevision());
    const QString root = backend().cacheDirectory();
    discardUnverifiedCacheFiles(root, table);
    const HttpClient& http = requiredCollaborator(m_dependencies.http, "NemotronStreamEngine", "http");
    const QString origin =
        m_dependencies.hubOrigin.isEmpty() ? RegionalMirrorConfiguration{}.hubOrigin : m_dependencies.hubOrigin;
    // No file counts as a model file, so the download leaves the centre's
    // entry to this installation.
    const GigaAMPinnedDownload download(http,
                                        {origin, pinnedRepository(), pinnedRevision(), u"streaming model"_qs,
                                         QString::fromLatin1(downloadID), QString(), table.files},
                                        &downloadCenter());
    download.run(root, onStatus, token);
    // A download that returns normally is not taken as proof. The folder must pass the same pin
    // check as a cached one, and failing it raises the same error as having no pins.
    if (auto folder = NemotronModelPack::pinVerifiedDirectory(root, table))
        return *folder;
    throw RegionalModelCatalog::CatalogError::snapshotNotReleased(pinnedRepository(), pinnedRevision());
}

} // namespace qm
