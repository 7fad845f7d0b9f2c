// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/HubSnapshotCheck.h"

#include "base/BoundedRead.h"
#include "models/ArtifactIntegrity.h"
#include "models/adaptive/HuggingFaceCacheRoots.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace qm {

namespace {

constexpr qint64 maximumRefBytes = 1024;

// The repository folder and the snapshot folder, both with links resolved.
struct SnapshotFolders {
    QString repository;
    QString snapshot;
};

// The real path when `path` resolves to something inside `folder`; empty
// otherwise (a dangling link, or one that leads out of the repository).
QString resolvedInside(const QString& path, const QString& folder)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.startsWith(folder + u'/') ? resolved : QString();
}

QString revisionToUse(const QString& repositoryFolder, const QString& revision)
{
    if (revision != QLatin1String("main"))
        return revision;
    // A ref holds one commit hash; anything larger or other than a regular
    // file in the shared cache is not a ref to read.
    const std::optional<QByteArray> ref = readRegularFile(
        repositoryFolder + QStringLiteral("/refs/main"), maximumRefBytes, FinalLink::follow);
    return ref ? QString::fromUtf8(*ref).trimmed() : QString();
}

std::optional<SnapshotFolders> locate(const QString& cacheRoot, const BuiltinHubSnapshot& snapshot)
{
    const QString folderName = QStringLiteral("models--") + QString(snapshot.repository).replace(u'/', QStringLiteral("--"));
    const QString repository = QFileInfo(cacheRoot + u'/' + folderName).canonicalFilePath();
    if (repository.isEmpty())
        return std::nullopt;
    const QString revision = revisionToUse(repository, snapshot.revision);
    if (revision.isEmpty())
        return std::nullopt;
    const QString folder = resolvedInside(repository + QStringLiteral("/snapshots/") + revision, repository);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    return SnapshotFolders{repository, folder};
}

// Walks the snapshot: every entry must lead to a non-empty regular file inside
// the repository; a blob that several entries link to counts once.
bool holdsEnoughWeights(const SnapshotFolders& folders, quint64 expectedBytes)
{
    const QDir snapshot(folders.snapshot);
    if (!QFileInfo::exists(snapshot.filePath(QStringLiteral("config.json"))) ||
        !QFileInfo::exists(snapshot.filePath(QStringLiteral("tokenizer_config.json"))))
        return false;
    QSet<QString> seen;
    quint64 total = 0;
    bool sawWeights = false;
    QDirIterator entries(folders.snapshot, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString entry = entries.next();
        const QString resolved = resolvedInside(entry, folders.repository);
        if (resolved.isEmpty())
            return false;
        const QFileInfo target(resolved);
        if (target.isDir())
            continue;
        if (!target.isFile() || target.size() < 1)
            return false;
        if (QFileInfo(entry).suffix() == QLatin1String("safetensors"))
            sawWeights = true;
        if (!seen.contains(resolved)) {
            seen.insert(resolved);
            const quint64 size = quint64(target.size());
            total = total > std::numeric_limits<quint64>::max() - size ? std::numeric_limits<quint64>::max()
                                                                        : total + size;
        }
    }
    return sawWeights && total >= expectedBytes / 10 * 9;
}

bool pinnedFilesVerify(const SnapshotFolders& folders, const QList<HubSnapshotPins::File>& pinnedFiles)
{
    for (const HubSnapshotPins::File& pin : pinnedFiles) {
        const QString resolved = resolvedInside(folders.snapshot + u'/' + pin.path, folders.repository);
        if (resolved.isEmpty())
            return false;
        try {
            ArtifactIntegrity::verify(resolved, pin.byteCount, pin.sha256);
        } catch (...) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isHubSnapshotComplete(const QString& cacheRoot, const BuiltinHubSnapshot& snapshot,
                           const QList<HubSnapshotPins::File>& pinnedFiles)
{
    if (pinnedFiles.isEmpty())
        return false;
    const auto folders = locate(cacheRoot, snapshot);
    return folders && holdsEnoughWeights(*folders, snapshot.expectedBytes) && pinnedFilesVerify(*folders, pinnedFiles);
}

bool isBuiltinModelCached(const QString& modelID, const QStringList& cacheRoots, const HubSnapshotPins& pins)
{
    const auto snapshot = builtinHubSnapshot(modelID);
    if (!snapshot)
        return false;
    const QList<HubSnapshotPins::File> files = pins.filesOf(snapshot->repository, snapshot->revision);
    for (const QString& root : cacheRoots) {
        if (isHubSnapshotComplete(root, *snapshot, files))
            return true;
    }
    return false;
}

bool isBuiltinModelCached(const QString& modelID)
{
    return isBuiltinModelCached(modelID, huggingFaceCacheRoots(), HubSnapshotPins::bundled());
}

} // namespace qm
