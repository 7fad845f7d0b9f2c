// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/VerifiedModelInventoryScan.h"

#include "base/CancellationError.h"
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/AdaptiveModelsOnDisk.h"
#include "models/adaptive/AdaptiveSetupReadings.h"
#include "services/adaptive/RequiredPackPaths.h"
#include "speech/server/SpeechModelPackManifest.h"

namespace qm {

namespace {

enum class Found { installed, adoptable, neither };

using Readiness = RegionalModelDownloader::ExistingTreeReadiness;

// The models whose own files decide first, without the catalog: the system
// recogniser and the ONNX models.
std::optional<bool> directFileCheck(const AdaptiveModelSpec& model, const QString& voiceID,
                                    AdaptiveSetupReadings& readings)
{
    if (model.runtime != AdaptiveModelRuntime::system && model.runtime != AdaptiveModelRuntime::onnx)
        return std::nullopt;
    return isCatalogModelOnDisk(model, voiceID, readings);
}

// The released pack's tree is installed when its receipt vouches for it or
// its files verify in full.
bool isTreeInstalled(const RegionalModelCatalog& catalog, const RegionalModelCatalog::ReleasedPack& released)
{
    return catalog.downloader().existingTreeReadiness(released.pack).kind != Readiness::Kind::notInstalled;
}

Found findThroughCatalog(const AdaptiveModelSpec& model, const RegionalModelCatalog& catalog, std::stop_token token)
{
    // A model without a pinned source (an unconfigured repository) has no
    // released pack to look for.
    if (model.repository.isEmpty() || model.revision.isEmpty())
        return Found::neither;
    const QSet<QString> required = requiredPackPaths(model);
    const bool upstreamAllowed = acceptsUpstreamOnlyPack(model);
    // The bundled manifest lists no pack until the first digests are
    // published: that releases nothing rather than failing the scan.
    const auto released = catalog.releasedPackIfAny(model.repository, model.revision, required, upstreamAllowed);
    if (!released)
        return Found::neither;
    if (isTreeInstalled(catalog, *released))
        return Found::installed;
    if (!upstreamAllowed)
        return Found::neither;
    return catalog.downloader().canReuseLocalCopies(released->pack, released->manifest.status, token)
               ? Found::adoptable
               : Found::neither;
}

} // namespace

VerifiedModelInventory verifiedModelInventory(const QString& voiceID, const RegionalModelCatalog& catalog,
                                              AdaptiveSetupReadings& readings, std::stop_token token)
{
    VerifiedModelInventory inventory;
    for (const AdaptiveModelSpec& model : AdaptiveModelSpec::catalog()) {
        throwIfCancelled(token);
        const std::optional<bool> direct = directFileCheck(model, voiceID, readings);
        if (direct && *direct) {
            inventory.installedModelIDs.insert(model.id);
            continue;
        }
        // The system recogniser has no pack: its inventory alone decides.
        if (model.runtime == AdaptiveModelRuntime::system)
            continue;
        switch (findThroughCatalog(model, catalog, token)) {
        case Found::installed:
            inventory.installedModelIDs.insert(model.id);
            break;
        case Found::adoptable:
            inventory.adoptableModelIDs.insert(model.id);
            break;
        case Found::neither:
            break;
        }
    }
    return inventory;
}

QSet<QString> verifiedQwenPackRepositories(const RegionalModelCatalog& catalog, std::stop_token token)
{
    QSet<QString> repositories;
    for (const SpeechModelPackManifest::Artifact& artifact : SpeechModelPackManifest::allArtifacts()) {
        throwIfCancelled(token);
        using Kind = RegionalModelCatalog::ReleasedPackReadiness::Kind;
        const Kind kind =
            catalog.releasedPackReadiness(artifact.repository, artifact.revision, artifact.requiredPaths(), true).kind;
        if (kind == Kind::verified || kind == Kind::adoptable)
            repositories.insert(artifact.repository);
    }
    return repositories;
}

} // namespace qm
