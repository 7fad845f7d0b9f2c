// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/HubSnapshotFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qm {

namespace {

bool isCommitID(const QString& revision)
{
    static const QRegularExpression commit(QStringLiteral("^[0-9a-f]{40}$"));
    return commit.match(revision).hasMatch();
}

// One plain path component: no separator, no "." or "..".
bool isPlainComponent(const QString& part)
{
    return !part.isEmpty() && part != u"." && part != u".." && !part.contains(u'/') && !part.contains(u'\\');
}

bool isRepositoryName(const QString& repository)
{
    const QStringList parts = repository.split(u'/');
    return parts.size() == 2 && isPlainComponent(parts[0]) && isPlainComponent(parts[1]);
}

bool isInside(const QString& path, const QString& folder)
{
    return path.startsWith(folder + u'/');
}

} // namespace

bool hasHubSnapshotFile(const QString& repository, const QString& revision, const QString& fileName,
                        quint64 expectedBytes, const QString& cacheRoot)
{
    return hubSnapshotFile(repository, revision, fileName, expectedBytes, cacheRoot).has_value();
}

std::optional<QString> hubSnapshotFile(const QString& repository, const QString& revision, const QString& fileName,
                                       quint64 expectedBytes, const QString& cacheRoot)
{
    if (!isRepositoryName(repository) || !isCommitID(revision) || !isPlainComponent(fileName) || cacheRoot.isEmpty())
        return std::nullopt;
    const QString entry =
        QDir(cacheRoot).filePath(QStringLiteral("models--") + QString(repository).replace(u'/', QStringLiteral("--")));
    const QString entryPath = QFileInfo(entry).canonicalFilePath();
    if (entryPath.isEmpty())
        return std::nullopt;
    const QFileInfo file(entry + QStringLiteral("/snapshots/") + revision + u'/' + fileName);
    const QString target = file.canonicalFilePath();
    if (target.isEmpty() || !isInside(target, entryPath))
        return std::nullopt;
    const QFileInfo resolved(target);
    if (!resolved.isFile() || quint64(resolved.size()) < expectedBytes / 10 * 9)
        return std::nullopt;
    return target;
}

} // namespace qm
