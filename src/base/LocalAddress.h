// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace qm {

// Whether a host names this computer or the local network rather than the
// public internet: loopback (127.0.0.0/8, ::1), the private ranges (10/8,
// 172.16/12, 192.168/16, fc00::/7), link-local (169.254/16, fe80::/10), the
// unspecified addresses (0.0.0.0/8, ::), IPv4 written inside IPv6
// ("::ffff:127.0.0.1"), and the names "localhost" and "*.localhost". A name is
// judged as written and never resolved, so a public name whose address is
// private is not seen here. `host` is as QUrl gives it (IPv6 without brackets).
bool isLocalNetworkHost(const QString& host);

// The same for a link's host; a link without a host is not local.
inline bool isLocalNetworkLink(const QUrl& url)
{
    return isLocalNetworkHost(url.host());
}

} // namespace qm
