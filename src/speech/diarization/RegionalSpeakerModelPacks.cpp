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
#include "models/RegionalInstallChoice.h"

#include <QDir>
#include <QPointer>

namespace qm {

const RegionalSpeakerModelPacks::PackPin RegionalSpeakerModelPacks::offlinePin{"diarizer", ""};
const RegionalSpeakerModelPacks::PackPin RegionalSpeakerModelPacks::compactPin{"speaker-pipeline-models", ""};

namespace {

const SpeakerModelFiles::Part* const parts[] = {&SpeakerModelFiles::segmentation, &SpeakerModelFiles::embedding};

// The store folder of an installed part's folder (<store>/<directory>/<revision>).
QString storeOf(const QString& partFolder)
{
    return QDir::cleanPath(partFolder + u"/../.."_qs);
}

} // namespace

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

QSet<QString> RegionalSpeakerModelPacks::requiredFiles(const SpeakerModelFiles::Part& part)
{
    return {QString::fromLatin1(part.file)};
}

std::optional<QString> RegionalSpeakerModelPacks::installedPartFolder(const SpeakerModelFiles::Part& part)
{
    const auto readiness = catalog().releasedPackReadiness(QString::fromLatin1(part.repository),
                                                           QString::fromLatin1(part.revision), requiredFiles(part), true);
    using Kind = RegionalModelCatalog::ReleasedPackReadiness::Kind;
    if ((readiness.kind != Kind::adoptable && readiness.kind != Kind::verified) || !readiness.pack)
        return std::nullopt;
    return QDir::cleanPath(readiness.pack->directory);
}

std::optional<QString> RegionalSpeakerModelPacks::installedFolder(Pack)
{
    std::optional<QString> store;
    for (const SpeakerModelFiles::Part* part : parts) {
        const auto folder = installedPartFolder(*part);
        if (!folder)
            return std::nullopt;
        if (!store)
            store = storeOf(*folder);
        // The back ends find each part from the store folder alone.
        if (SpeakerModelFiles::partFolder(*store, *part) != *folder)
            return std::nullopt;
    }
    return store;
}

QString RegionalSpeakerModelPacks::install(Pack pack, const Progress& progress, std::stop_token token)
{
    showDownloadItem(pack);
    try {
        std::vector<RegionalModelCatalog::ReleasedPack> released;
        qint64 totalBytes = 0;
        for (const SpeakerModelFiles::Part* part : parts) {
            const QString repository = QString::fromLatin1(part->repository);
            const QString revision = QString::fromLatin1(part->revision);
            auto found = catalog().releasedPackIfAny(repository, revision, requiredFiles(*part), true);
            if (!found)
                throw RegionalModelCatalog::CatalogError::snapshotNotReleased(repository, revision);
            for (const auto& file : found->pack.files)
                totalBytes += file.byteCount;
            released.push_back(std::move(*found));
        }
        QPointer<ModelDownloadCenter> center = &downloadCenter();
        const QString id = QString::fromLatin1(pin(pack).downloadID);
        qint64 doneBytes = 0;
        QString store;
        for (const auto& part : released) {
            const QString folder = installer().ensureInstalled(
                part.pack, part.manifest.status, regional::regionPreference(), regional::localeRegionCode(),
                [&progress, center, id, doneBytes, totalBytes](const RegionalModelDownloader::DownloadProgress& update) {
                    const qint64 completed = doneBytes + update.completedBytes;
                    const double fraction =
                        totalBytes >= 1 ? std::min(1.0, double(completed) / double(totalBytes)) : 0.0;
                    postToMainThread([center, id, fraction] {
                        if (center)
                            center->update(id, fraction, QString());
                    });
                    if (progress)
                        progress(completed, totalBytes);
                },
                token);
            if (store.isEmpty())
                store = storeOf(folder);
            for (const auto& file : part.pack.files)
                doneBytes += file.byteCount;
        }
        finishDownloadItem(pack);
        return store;
    } catch (...) {
        finishDownloadItem(pack);
        throw;
    }
}

qint64 RegionalSpeakerModelPacks::downloadBytes(Pack)
{
    qint64 total = 0;
    for (const SpeakerModelFiles::Part* part : parts) {
        const auto released = catalog().releasedPackIfAny(QString::fromLatin1(part->repository),
                                                          QString::fromLatin1(part->revision), requiredFiles(*part), true);
        if (!released)
            return 0;
        for (const auto& file : released->pack.files)
            total += file.byteCount;
    }
    return total;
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
            item.note = localized(pinned.itemNote);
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
