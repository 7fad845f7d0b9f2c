// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlmPackFiles.h"

#include "core/settings/SettingsKeys.h"
#include "llm/MLXError.h"
#include "core/Localization.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"
#include "models/ArtifactIntegrity.h"
#include "models/adaptive/HubSnapshotFile.h"

#include <QDir>
#include <QLocale>

namespace qm {

namespace {

QSet<QString> requiredPaths(const LanguageModelPack& pack)
{
    return {pack.fileName};
}

} // namespace

LlmPackFiles::LlmPackFiles(RegionalModelCatalog& catalog, RegionalInstallFlights& installer)
    : m_catalog(catalog)
    , m_installer(installer)
{
}

std::optional<QString> LlmPackFiles::installedFile(const LanguageModelPack& pack) const
{
    if (const std::optional<QString> directory = RegionalModelCatalog::installedVerifiedDirectory(
            pack.repository, pack.revision, requiredPaths(pack), RegionalModelCatalog::defaultManifestURL()))
        return QDir(*directory).filePath(pack.fileName);
    // A complete tree without its receipt (copied in, or left by an earlier
    // install) counts once every file has passed the full check against the
    // manifest's sizes and digests, as the other engines' packs do.
    using Readiness = RegionalModelDownloader::ExistingTreeReadiness;
    const auto released = m_catalog.releasedPackIfAny(pack.repository, pack.revision, requiredPaths(pack), true);
    if (!released)
        return std::nullopt;
    const Readiness readiness = m_catalog.downloader().existingTreeReadiness(released->pack);
    if (readiness.kind == Readiness::Kind::notInstalled || readiness.directory.isEmpty())
        return std::nullopt;
    return QDir(readiness.directory).filePath(pack.fileName);
}

std::optional<QString> LlmPackFiles::verifiedHubSnapshotFile(const LanguageModelPack& pack, const QStringList& cacheRoots)
{
    for (const QString& root : cacheRoots) {
        const std::optional<QString> file =
            hubSnapshotFile(pack.repository, pack.revision, pack.fileName, pack.byteCount, root);
        if (!file)
            continue;
        try {
            ArtifactIntegrity::verify(*file, qint64(pack.byteCount), pack.sha256);
            return file;
        } catch (...) {
            // A partial or different file: the next cache may hold the right one.
        }
    }
    return std::nullopt;
}

QString LlmPackFiles::download(const LanguageModelPack& pack, const std::function<void(double)>& progress,
                               std::stop_token token) const
{
    const auto released = m_catalog.releasedPackIfAny(pack.repository, pack.revision, requiredPaths(pack), true);
    if (!released)
        throw MLXError(localizedFromDefaults(u"This local AI model is not available on this platform."_qs));
    const auto preference =
        RegionalModelDistribution::regionPreference(SettingsKeys::modelDownloadRegionRaw.read())
            .value_or(RegionalModelDistribution::RegionPreference::automatic);
    const QString directory = m_installer.ensureInstalled(
        released->pack, released->manifest.status, preference, QLocale::system().name().section(u'_', 1, 1),
        [&progress](const RegionalInstallFlights::DownloadProgress& report) {
            if (progress && report.totalBytes > 0)
                progress(double(report.completedBytes) / double(report.totalBytes));
        },
        token);
    return QDir(directory).filePath(pack.fileName);
}

} // namespace qm
