// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

namespace qm {

// Whether the address's host, lower-cased and without surrounding square
// brackets, is "localhost", "127.0.0.1" or "::1". An address without a host
// is not loopback. Narrower than `isLocalNetworkHost`: the private ranges and
// the rest of 127/8 leave this computer or may, so they do not count.
bool isLoopbackHost(const QUrl& address);

} // namespace qm
