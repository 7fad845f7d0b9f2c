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

std::optional<QString> MediaJobRequest::keptAudioPath() const
{
    const QString path = QFileInfo(mediaPath).absoluteFilePath();
    if (path.contains(u"/tmp/"_qs) || path.contains(u"/T/"_qs))
        return std::nullopt;
    const QString privateTemporary = appTemporaryFolder();
    if (!privateTemporary.isEmpty() && path.startsWith(QDir(privateTemporary).absolutePath() + u'/'))
        return std::nullopt;
    return path;
}

} // namespace qm
