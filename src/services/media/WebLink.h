// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/LocalAddress.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace qm::MediaDownloader {

// Whether a link may be fetched or handed to the helper at all: only valid http
// and https links are. Anything else (file:, ftp:, a custom scheme) is refused
// before any request is made or any helper is run.
inline bool isWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https");
}

// Whether a link's host is on this computer or the local network; tests put a
// judge of their own in place of isLocalNetworkLink, so their server on
// 127.0.0.1 can play a public host.
using LocalAddressJudge = std::function<bool(const QUrl& url)>;

// Whether a redirect of a request for `origin` may lead to `target`: only to
// web links, and onto this computer or the local network only from a link
// that is already there, so a public address cannot send a request inside.
inline bool mayFollowRedirect(const QUrl& origin, const QUrl& target, const LocalAddressJudge& isLocal)
{
    return isWebLink(target) && (isLocal(origin) || !isLocal(target));
}

// The link as it may appear in a log line: scheme, host and path, without the
// query, fragment or user information that can carry tokens. A link that names
// no host other than a file's (data:, javascript:, blob:, mailto: ...) carries
// its content in the address itself, so only its scheme and length are logged.
inline QString loggableLink(const QUrl& url)
{
    if (url.host().isEmpty() && !url.isLocalFile()) {
        return url.scheme().toLower() + QStringLiteral(": (") + QString::number(url.toString(QUrl::FullyEncoded).size())
            + QStringLiteral(" characters)");
    }
    // The port stays: without it the line would name another address.
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// The link's host for log lines and events; "?" when it has none.
inline QString siteOf(const QUrl& url)
{
    return url.host().isEmpty() ? QStringLiteral("?") : url.host();
}

} // namespace qm::MediaDownloader
