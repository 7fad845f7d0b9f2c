// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalMirrorConfiguration.h"
#include "support/https/HttpsTestServer.h"

#include <QString>
#include <QUrl>

namespace qm::test {

// Every mirror of the regional distribution at the test's HTTPS server.
inline RegionalMirrorConfiguration localMirrors(const HttpsTestServer& server)
{
    const HostAllowList local{{QStringLiteral("127.0.0.1"), HostAllowList::Match::exact}};
    RegionalMirrorConfiguration configuration;
    configuration.cloudDiskAPIOrigin = QUrl(server.origin());
    configuration.cloudDiskDownloadHosts = local;
    configuration.googleDriveAPIOrigin = QUrl(server.origin());
    configuration.googleDriveHosts = local;
    configuration.hubOrigin = server.origin();
    configuration.upstreamHosts = local;
    // The entry in `local` carries no port, so the server's is handed over separately.
    configuration.upstreamPort = server.port();
    // This field takes plain strings, not a HostAllowList, so the address is repeated here and
    // must change together with `local`.
    configuration.objectStorageHosts = {QStringLiteral("127.0.0.1")};
    return configuration;
}

} // namespace qm::test
