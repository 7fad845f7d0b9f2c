// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelsObjects.h"

#include "models/ModelDownloadCenter.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalMirrorRequests.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"
#include "models/RegionalPackInstallation.h"
#include "platform/http/HttpClient.h"

namespace qm {

// Builds the model area's objects in dependency order: the catalog brings the downloader, which
// the mirror requests, the installation and the install flights then share by reference. Members
// are destroyed in reverse order of declaration, so the flights go first and the catalog last, and
// reordering them would leave references dangling.
ModelsObjects::ModelsObjects(ModelDownloadCenter& downloads, const HttpClient& http)
    : m_downloads(downloads), m_http(http),
      m_catalog(std::make_unique<RegionalModelCatalog>(std::make_shared<RegionalModelDownloader>(),
                                                       &RegionalModelCatalog::defaultManifestURL))
{
    RegionalModelDownloader& downloader = m_catalog->downloader();
    m_mirrors = std::make_unique<RegionalMirrorRequests>(RegionalMirrorConfiguration{}, m_http, [&downloader] {
        // A key given to the downloader wins; otherwise the setting, empty by default.
        if (auto key = downloader.googleDriveAPIKey())
            return key;
        return RegionalMirrorRequests::googleDriveAPIKeyFromDefaults();
    });
    m_installation = std::make_unique<RegionalPackInstallation>(downloader, *m_mirrors, m_http);
    m_installer = std::make_unique<RegionalInstallFlights>(downloader, *m_installation);
}

// Defaulted here, where the owned types are complete; the header only declares them, and
// unique_ptr needs the full type to delete.
ModelsObjects::~ModelsObjects() = default;

ModelsModule ModelsObjects::module() const
{
    // The result holds references only, so it must not outlive this object.
    return {*m_catalog, *m_installer, m_downloads, m_http};
}

const ModelsObjects& ModelsObjects::process()
{
    static const ModelsObjects objects(ModelDownloadCenter::shared(), HttpClient::shared());
    return objects;
}

} // namespace qm
