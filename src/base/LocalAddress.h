// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace qm {

// Whether a host names this computer or a network that is not the public
// internet: every special-purpose IPv4 and IPv6 range that is not globally
// reachable (loopback, private and unique-local, link-local, carrier-grade
// NAT 100.64/10, benchmarking, documentation, protocol assignments, reserved
// 240/4, discard-only, the deprecated site-local range), multicast, the
// unspecified addresses, the addresses of this computer's own interfaces
// (read at each call), IPv4 carried in IPv6 (mapped, compatible, NAT64
// 64:ff9b::/96 and 6to4 2002::/16) judged by the IPv4 address it carries,
// and the names "localhost" and "*.localhost". A name is judged as written
// and never resolved, so a public name whose address is private is not seen
// here. `host` is as QUrl gives it (IPv6 without brackets).
bool isLocalNetworkHost(const QString& host);

// The same for a link's host; a link without a host is not local.
inline bool isLocalNetworkLink(const QUrl& url)
{
    return isLocalNetworkHost(url.host());
}

} // namespace qm
