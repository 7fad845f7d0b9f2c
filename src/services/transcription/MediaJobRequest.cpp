// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/MediaJobRequest.h"

#include "core/AppFolders.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

QString MediaJobRequest::resolvedTitle() const
{
    if (title)
        return *title;
    return QFileInfo(mediaPath).completeBaseName();
}

HistorySource MediaJobRequest::sourceKind() const
{
    const bool isWebAddress = mediaPath.startsWith(u"http://"_qs, Qt::CaseInsensitive)
                              || mediaPath.startsWith(u"https://"_qs, Qt::CaseInsensitive);
    return isWebAddress ? HistorySource::url : HistorySource::file;
}

namespace {

bool isUnder(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && path.startsWith(QDir(folder).absolutePath() + u'/');
}

} // namespace

std::optional<QString> MediaJobRequest::keptAudioPath() const
{
    const QString path = QFileInfo(mediaPath).absoluteFilePath();
    if (isUnder(path, appTemporaryFolder()))
        return std::nullopt;
    // The user's own folders keep their files wherever the home lies: a home
    // under /tmp (a fresh or throw-away session's) still holds the user's
    // Documents. Elsewhere a path through a temporary folder is a copy that goes away.
    const QString home = QDir::homePath();
    if (home != QDir::rootPath() && isUnder(path, home))
        return path;
    if (path.contains(u"/tmp/"_qs) || path.contains(u"/T/"_qs))
        return std::nullopt;
    return path;
}

} // namespace qm
