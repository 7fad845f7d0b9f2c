// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/LinkFallbackTitle.h"

#include <QStringList>

namespace qm {

namespace {

bool isYouTubeHost(const QString& host)
{
    return host.contains(QStringLiteral("youtube.")) || host.contains(QStringLiteral("youtu.be"));
}

// The path's last non-empty segment ("" for an empty path), as a file
// system's last path component ignores a trailing slash.
QString lastPathComponent(const QUrl& link)
{
    const QStringList segments = link.path().split(u'/', Qt::SkipEmptyParts);
    return segments.isEmpty() ? QString() : segments.last();
}

} // namespace

QString linkFallbackTitle(const QUrl& link)
{
    const QString host = link.host();
    if (isYouTubeHost(host)) {
        const QString prefix = QStringLiteral("YouTube · ");
        if (link.hasQuery())
            return prefix + link.query().remove(QStringLiteral("v="));
        return prefix + lastPathComponent(link);
    }
    // The port stays: the same host on another port is another site.
    if (!host.isEmpty())
        return link.adjusted(QUrl::RemoveUserInfo).authority() + link.path();
    return lastPathComponent(link);
}

} // namespace qm
