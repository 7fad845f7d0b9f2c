// SPDX-License-Identifier: GPL-3.0-or-later
// The Whisper model host's questions about a variant: the installed check,
// the pack, the folders and the sizes.
#include "services/transcription/WhisperModelHost.h"

#include "core/AppFolders.h"
#include "models/RegionalModelCatalog.h"
#include "services/transcription/WhisperModelFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {

namespace {

// Bytes below a folder, stopping as soon as any are found.
bool holdsAnyBytes(const QString& folder)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        if (files.fileInfo().size() > 0)
            return true;
    }
    return false;
}

} // namespace

bool WhisperModelHost::modelIsInstalled(const QString& modelName) const
{
    const auto pack = regionalPack(modelName);
    if (!pack)
        return false;
    const QString folder = modelFolder(modelName);
    if (!RegionalModelDownloader::receiptMatchesTree(*pack, catalog().downloader().installDirectory(*pack)))
        return false;
    return WhisperModelFiles::missingModelFiles(modelName, folder).kind == ModelFolderCheck::Kind::complete;
}

std::optional<RegionalModelDistribution::Pack> WhisperModelHost::regionalPack(const QString& modelName) const
{
    const auto pinned = m_deps.neighbours->pinnedSnapshot(modelName);
    if (!pinned)
        return std::nullopt;
    std::optional<RegionalModelDistribution::Manifest> manifest;
    try {
        manifest = catalog().loadManifest();
    } catch (...) {
        return std::nullopt;
    }
    if (!manifest || manifest->status != RegionalModelDistribution::ManifestStatus::released)
        return std::nullopt;
    const QSet<QString> required = WhisperModelFiles::requiredWhisperModelFiles(modelName);
    if (required.isEmpty())
        return std::nullopt;
    std::optional<RegionalModelDistribution::Pack> found;
    for (const auto& pack : manifest->packs) {
        if (pack.repository != pinned->repository || pack.revision != pinned->revision
            || pack.redistributionStatus == RegionalModelDistribution::RedistributionStatus::pendingReview)
            continue;
        QSet<QString> paths;
        for (const auto& file : pack.files)
            paths.insert(file.relativePath);
        if (!paths.contains(required))
            continue;
        if (found)
            return std::nullopt; // several packs: none is the one
        found = pack;
    }
    return found;
}

QString WhisperModelHost::modelsFolder()
{
    return QDir(appDataFolder(u"models/v1"_qs)).filePath(u"models/v1"_qs);
}

QString WhisperModelHost::modelFolder(const QString& modelName) const
{
    if (const auto pack = regionalPack(modelName))
        return WhisperModelFiles::variantFolder(catalog().downloader().installDirectory(*pack), modelName);
    return QDir(modelsFolder()).filePath(u"unsupported/"_qs + modelName);
}

bool WhisperModelHost::hasPartialDownload(const QString& modelName) const
{
    const auto pinned = m_deps.neighbours->pinnedSnapshot(modelName);
    if (!pinned || pinned->repository.isEmpty())
        return false;
    const QString documents = m_deps.documentsFolder.value_or(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QStringList hubs{QDir(appDataFolder(u"huggingface"_qs)).filePath(u"huggingface"_qs)};
    if (!documents.isEmpty())
        hubs.append(QDir(documents).filePath(u"huggingface"_qs));
    for (const QString& hub : hubs) {
        const QString folder = QDir(hub).filePath(u"models/"_qs + pinned->repository + u'/' + modelName);
        if (QFileInfo(folder).isDir() && holdsAnyBytes(folder))
            return true;
    }
    return false;
}

std::optional<QString> WhisperModelHost::ensureFreeSpace(const QString& modelName) const
{
    return WhisperModelSizes::freeSpaceMessage(modelName,
                                               m_deps.neighbours->availableBytes(modelsFolder()));
}

WhisperModelSizes::SizeTable WhisperModelHost::sizeTable() const
{
    const auto pinned = m_deps.neighbours->pinnedSnapshot(u"openai_whisper-small_216MB"_qs);
    if (!pinned)
        return {};
    try {
        return WhisperModelSizes::sizeTable(catalog().loadManifest(), pinned->repository);
    } catch (...) {
        return {};
    }
}

qint64 WhisperModelHost::expectedDownloadBytes(const QString& modelName) const
{
    return WhisperModelSizes::expectedDownloadBytes(modelName, sizeTable());
}

} // namespace qm
