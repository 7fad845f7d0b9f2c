// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicVoiceAssetResolver.h"
#include "base/RequiredCollaborator.h"

#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalInstallChoice.h"
#include "speech/voice/SupertonicError.h"

#include <QSet>

namespace qm {
namespace {

// Chooses between two sources that lay out the same voice differently: a regional pack with
// subfolders and the flat upstream folder. resolve() tries them in a fixed order and returns at
// the first that fits, so callers get ready-made paths and need not know the layout. The
// repository and revision constants select the same release in each catalog query.
QString pinnedRepository()
{
    return QString::fromLatin1(SupertonicVoiceAssetResolver::repository);
}

QString pinnedRevision()
{
    return QString::fromLatin1(SupertonicVoiceAssetResolver::revision);
}

ResolvedVoiceAssets regionalAssets(const QString& directory, const QString& voiceID)
{
    // For a directory D and voice V this gives D/onnx and D/voice_styles/V.json.
    return {directory + QStringLiteral("/onnx"), directory + QStringLiteral("/voice_styles/%1.json").arg(voiceID),
            QStringLiteral("regional")};
}

} // namespace

// The upstream pack is held by reference and the collaborators by plain pointer, so all of them
// must outlive the resolver.
SupertonicVoiceAssetResolver::SupertonicVoiceAssetResolver(SupertonicUpstreamPack& upstream,
                                                           Dependencies dependencies)
    : m_upstream(upstream), m_dependencies(dependencies)
{
}

RegionalModelCatalog& SupertonicVoiceAssetResolver::catalog() const
{
    return requiredCollaborator(m_dependencies.catalog, "SupertonicVoiceAssetResolver", "catalog");
}

RegionalInstallFlights& SupertonicVoiceAssetResolver::installer() const
{
    return requiredCollaborator(m_dependencies.installer, "SupertonicVoiceAssetResolver", "installer");
}

ResolvedVoiceAssets SupertonicVoiceAssetResolver::resolve(const QString& voiceID, bool allowInstall,
                                                          const std::function<void()>& installing,
                                                          std::stop_token token)
{
    const QStringList paths = SupertonicUpstreamPack::requiredPaths(voiceID);
    const QSet<QString> required(paths.begin(), paths.end());
    using Readiness = RegionalModelDownloader::ExistingTreeReadiness;
    if (const auto released = catalog().releasedPackIfAny(pinnedRepository(), pinnedRevision(), required, true)) {
        const Readiness readiness = catalog().downloader().existingTreeReadiness(released->pack);
        // Any kind other than notInstalled is accepted, provided the report names a directory;
        // otherwise the search goes on.
        if (readiness.kind != Readiness::Kind::notInstalled && !readiness.directory.isEmpty())
            return regionalAssets(readiness.directory, voiceID);
    }
    if (allowInstall) {
        const auto released = catalog().releasedPackIfAny(pinnedRepository(), pinnedRevision(), required, true);
        // With installing allowed, a missing release is an error and the upstream folder is not
        // tried.
        if (!released)
            throw RegionalModelCatalog::CatalogError::snapshotNotReleased(pinnedRepository(), pinnedRevision());
        const QString directory = installer().ensureInstalled(
            released->pack, released->manifest.status, regional::regionPreference(), regional::localeRegionCode(),
            [&installing](const RegionalModelDownloader::DownloadProgress&) {
                // The caller may pass an empty function, and calling one would throw
                // std::bad_function_call. The callback is captured by reference, so it must not be
                // called after resolve() has returned.
                if (installing)
                    installing();
            },
            token);
        return regionalAssets(directory, voiceID);
    }
    // The policy is asked after both regional branches, so it gates the upstream folder and not a
    // regional pack found above.
    if (!catalog().distributionPolicy(pinnedRepository(), pinnedRevision()))
        throw SupertonicError::disabledByPolicy();
    return m_upstream.resolve(voiceID);
}

} // namespace qm
