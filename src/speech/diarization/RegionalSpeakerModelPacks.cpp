// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/RegionalSpeakerModelPacks.h"
#include "base/RequiredCollaborator.h"

#include "base/MainThread.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "base/MainThreadWait.h"
#include "speech/internal/RegionalInstallChoice.h"

#include <QDir>
#include <QPointer>

namespace qm {

const RegionalSpeakerModelPacks::PackPin RegionalSpeakerModelPacks::offlinePin{
    "FluidInference/speaker-diarization-coreml", "1ed7a662fdc7109e36d822db793ee6eebdaf8594", "diarizer",
    "the first run also compiles them for this Mac"};
const RegionalSpeakerModelPacks::PackPin RegionalSpeakerModelPacks::compactPin{
    "argmaxinc/speakerkit-coreml", "86ec9c929b52208b6656eb6a6361ed0d822a1f78", "speakerkit-diarizer", ""};

RegionalSpeakerModelPacks::RegionalSpeakerModelPacks(RegionalModelCatalog* catalog, RegionalInstallFlights* installer,
                                                     ModelDownloadCenter* downloadCenter)
    : m_catalog(catalog), m_installer(installer), m_downloadCenter(downloadCenter)
{
}

RegionalModelCatalog& RegionalSpeakerModelPacks::catalog() const
{
    return requiredCollaborator(m_catalog, "RegionalSpeakerModelPacks", "catalog");
}

RegionalInstallFlights& RegionalSpeakerModelPacks::installer() const
{
    return requiredCollaborator(m_installer, "RegionalSpeakerModelPacks", "installer");
}

ModelDownloadCenter& RegionalSpeakerModelPacks::downloadCenter() const
{
    return requiredCollaborator(m_downloadCenter, "RegionalSpeakerModelPacks", "downloadCenter");
}

const RegionalSpeakerModelPacks::PackPin& RegionalSpeakerModelPacks::pin(Pack pack)
{
    return pack == Pack::offline ? offlinePin : compactPin;
}

QSet<QString> RegionalSpeakerModelPacks::requiredFiles(Pack pack)
{
    static const QSet<QString> offline{
        u"Segmentation.mlmodelc/coremldata.bin"_qs, u"Embedding.mlmodelc/coremldata.bin"_qs,
        u"FBank.mlmodelc/coremldata.bin"_qs, u"PldaRho.mlmodelc/coremldata.bin"_qs, u"plda-parameters.json"_qs};
    static const QSet<QString> compact{
        u"speaker_segmenter/pyannote-v3/W8A16/SpeakerSegmenter.mlmodelc/coremldata.bin"_qs,
        u"speaker_embedder/pyannote-v3/W8A16/SpeakerEmbedder.mlmodelc/coremldata.bin"_qs,
        u"speaker_embedder/pyannote-v3/W8A16/SpeakerEmbedderPreprocessor.mlmodelc/coremldata.bin"_qs,
        u"speaker_clusterer/pyannote-v4/W32A32/PldaProjector.mlmodelc/coremldata.bin"_qs};
    return pack == Pack::offline ? offline : compact;
}

std::optional<QString> RegionalSpeakerModelPacks::installedFolder(Pack pack)
{
    const PackPin& pinned = pin(pack);
    const auto readiness = catalog().releasedPackReadiness(QString::fromLatin1(pinned.repository),
                                                           QString::fromLatin1(pinned.revision), requiredFiles(pack), true);
    using Kind = RegionalModelCatalog::ReleasedPackReadiness::Kind;
    if ((readiness.kind != Kind::adoptable && readiness.kind != Kind::verified) || !readiness.pack)
        return std::nullopt;
    return readiness.pack->directory;
}

QString RegionalSpeakerModelPacks::install(Pack pack, const Progress& progress, std::stop_token token)
{
    const PackPin& pinned = pin(pack);
    showDownloadItem(pack);
    try {
        const QString repository = QString::fromLatin1(pinned.repository);
        const QString revision = QString::fromLatin1(pinned.revision);
        const auto released = catalog().releasedPackIfAny(repository, revision, requiredFiles(pack), true);
        if (!released)
            throw RegionalModelCatalog::CatalogError::snapshotNotReleased(repository, revision);
        QPointer<ModelDownloadCenter> center = &downloadCenter();
        const QString id = QString::fromLatin1(pinned.downloadID);
        const QString folder = installer().ensureInstalled(
            released->pack, released->manifest.status, speech::regionPreference(), speech::localeRegionCode(),
            [&progress, center, id](const RegionalModelDownloader::DownloadProgress& update) {
                const double fraction = update.totalBytes >= 1
                                            ? std::min(1.0, double(update.completedBytes) / double(update.totalBytes))
                                            : 0.0;
                postToMainThread([center, id, fraction] {
                    if (center)
                        center->update(id, fraction, QString());
                });
                if (progress)
                    progress(update.completedBytes, update.totalBytes);
            },
            token);
        finishDownloadItem(pack);
        return folder;
    } catch (...) {
        finishDownloadItem(pack);
        throw;
    }
}

void RegionalSpeakerModelPacks::showDownloadItem(Pack pack)
{
    QPointer<ModelDownloadCenter> center = &downloadCenter();
    const PackPin& pinned = pin(pack);
    runOnMainThreadAndWait([center, pinned] {
        if (!center)
            return;
        ModelDownloadCenter::Item item;
        item.id = QString::fromLatin1(pinned.downloadID);
        item.displayName = localized(u"Speaker detection models"_qs);
        if (*pinned.itemNote)
            item.note = localized(QString::fromUtf8(pinned.itemNote));
        const QString root = u"models/v1"_qs;
        item.destination = QDir(appDataFolder(root)).filePath(root);
        center->start(std::move(item)); // a second preparation replaces the item
    });
}

void RegionalSpeakerModelPacks::finishDownloadItem(Pack pack)
{
    QPointer<ModelDownloadCenter> center = &downloadCenter();
    const QString id = QString::fromLatin1(pin(pack).downloadID);
    runOnMainThreadAndWait([center, id] {
        if (center)
            center->removeAll(id);
    });
}

} // namespace qm
