// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SentenceEmbeddingPacks.h"

#include "base/MainThreadWait.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "library/InstalledEmbeddingModels.h"
#include "models/DownloadCenterProgress.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalInstallChoice.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"

#include <QDir>
#include <QPointer>

#include <algorithm>

namespace qm {

namespace {

qint64 bytesOf(const RegionalModelCatalog::Pack& pack)
{
    qint64 total = 0;
    for (const auto& file : pack.files)
        total += file.byteCount;
    return total;
}

} // namespace

SentenceEmbeddingPacks::SentenceEmbeddingPacks(RegionalModelCatalog& catalog, RegionalInstallFlights& installer,
                                               ModelDownloadCenter& downloads, std::vector<SentenceEmbeddingModel> models,
                                               std::function<void()> installed)
    : m_catalog(catalog), m_installer(installer), m_downloads(downloads), m_models(std::move(models)),
      m_installed(std::move(installed))
{
}

SentenceEmbeddingPacks::State SentenceEmbeddingPacks::state() const
{
    State state{!m_models.empty(), true, 0};
    for (const SentenceEmbeddingModel& model : m_models) {
        if (model.languages.size() > 1 || !model.languages.contains(u"en"_qs))
            state.multilingual = true;
        std::optional<RegionalModelCatalog::ReleasedPack> released;
        try {
            released = m_catalog.releasedPackIfAny(model.repository, model.revision, model.requiredFiles(), true);
        } catch (const std::exception&) {
            // A manifest that cannot be read releases nothing.
        }
        if (!released)
            state.released = false;
        if (InstalledEmbeddingModels::locate(m_catalog, model))
            continue;
        state.installed = false;
        if (released)
            state.downloadBytes += bytesOf(released->pack);
    }
    return state;
}

void SentenceEmbeddingPacks::install(const Progress& progress, std::stop_token token)
{
    std::vector<RegionalModelCatalog::ReleasedPack> missing;
    qint64 total = 0;
    for (const SentenceEmbeddingModel& model : m_models) {
        if (InstalledEmbeddingModels::locate(m_catalog, model))
            continue;
        auto released = m_catalog.releasedPackIfAny(model.repository, model.revision, model.requiredFiles(), true);
        if (!released)
            throw RegionalModelCatalog::CatalogError::snapshotNotReleased(model.repository, model.revision);
        total += bytesOf(released->pack);
        missing.push_back(std::move(*released));
    }
    if (missing.empty()) {
        tellInstalled();
        return;
    }
    showDownloadItem();
    try {
        DownloadCenterProgress shown(m_downloads, QString::fromLatin1(downloadID));
        qint64 done = 0;
        for (const auto& released : missing) {
            m_installer.ensureInstalled(
                released.pack, released.manifest.status, regional::regionPreference(), regional::localeRegionCode(),
                [&progress, &shown, done, total](const RegionalModelDownloader::DownloadProgress& update) {
                    const qint64 completed = std::min(total, done + update.completedBytes);
                    shown.report(total >= 1 ? double(completed) / double(total) : 0.0);
                    if (progress)
                        progress(completed, total);
                },
                token);
            done += bytesOf(released.pack);
        }
    } catch (...) {
        finishDownloadItem();
        throw;
    }
    finishDownloadItem();
    tellInstalled();
}

void SentenceEmbeddingPacks::tellInstalled() const
{
    if (m_installed)
        m_installed();
}

void SentenceEmbeddingPacks::showDownloadItem()
{
    QPointer<ModelDownloadCenter> center = &m_downloads;
    runOnMainThreadAndWait([center] {
        if (!center)
            return;
        ModelDownloadCenter::Item item;
        item.id = QString::fromLatin1(downloadID);
        item.displayName = localized(u"Search by meaning"_qs);
        const QString root = u"models/v1"_qs;
        item.destination = QDir(appDataFolder(root)).filePath(root);
        center->start(std::move(item)); // a second install replaces the item
    });
}

void SentenceEmbeddingPacks::finishDownloadItem()
{
    QPointer<ModelDownloadCenter> center = &m_downloads;
    const QString id = QString::fromLatin1(downloadID);
    runOnMainThreadAndWait([center, id] {
        if (center)
            center->removeAll(id);
    });
}

} // namespace qm
