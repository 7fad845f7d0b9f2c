// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppObjects.h"

#include "app/DesktopShell.h"
#include "app/HttpFeedTransport.h"
#include "app/UpdaterService.h"
#include "core/ApplicationPackage.h"
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "ui/Appearance.h"

namespace qm {

// Builds the update checker on first request and keeps it for later calls, while the other
// accessors forward to process-wide shared instances. The constructor only copies the modules, so
// nothing here is started until an accessor is called.
AppObjects::AppObjects(const ModelsModule& models) : m_models(models) {}

// Defaulted here because destroying the `unique_ptr` needs the complete `UpdaterService`, which
// the header only forward-declares.
AppObjects::~AppObjects() = default;

UpdaterService& AppObjects::updater()
{
    if (!m_updater) {
        UpdaterService::Dependencies dependencies;
        dependencies.bundleInfo = package().info();
        dependencies.transport = std::make_shared<HttpFeedTransport>(m_models.http);
        // The transport is built over the models' HTTP client, so no second client is made.
        dependencies.showAlert = DesktopShell::showInformation;
        m_updater = std::make_unique<UpdaterService>(std::move(dependencies));
    }
    return *m_updater;
}

const ApplicationPackage& AppObjects::package() const
{
    return ApplicationPackage::shared();
}

AppSettings& AppObjects::settings() const
{
    return AppSettings::shared();
}

Appearance& AppObjects::appearance() const
{
    return Appearance::shared();
}

AdaptiveSetupController* AppObjects::adaptiveSetupController() const
{
    return AdaptiveSetupController::shared();
}

} // namespace qm
