// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalInstallFlights.h"
#include "models/RegionalMirrorRequests.h"
#include "models/RegionalModelDownloader.h"
#include "models/RegionalPackInstallation.h"
#include "platform/http/HttpClient.h"
#include "support/https/HttpsTestServer.h"
#include "support/models/LocalMirrors.h"

#include <optional>

namespace qm::test {

// The installer the application uses, with the test's HTTPS server as its only
// mirror: a pack installs through the same requests, checks and folders as a
// user's. A fixture derives from it after RegionalModelsHome and hands it that
// home's downloader.
class ServedPackInstaller {
public:
    explicit ServedPackInstaller(RegionalModelDownloader& downloader)
        : installation(downloader, mirrors, client)
        , installer(downloader, installation)
    {
    }

    HttpsTestServer server;
    HttpClient client{HttpClient::Configuration{server.certificatePem()}};
    RegionalMirrorRequests mirrors{localMirrors(server), client, [] { return std::optional<QString>(); }};
    RegionalPackInstallation installation;
    RegionalInstallFlights installer;
};

} // namespace qm::test
