// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/AppObjects.h"

#include "app/desktop/DesktopShell.h"
#include "app/updates/HttpFeedTransport.h"
#include "app/updates/UpdaterService.h"
#include "core/ApplicationPackage.h"
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "base/ThreadContract.h"
#include "ui/Appearance.h"

#include <QThread>

#include <algorithm>

namespace qm {

// Hands out the application's long-lived objects, checking in each accessor that the caller is on
// the main thread. The updater is built here on first request and owned; the package, settings,
// appearance and adaptive setup are looked up in their shared instances on each call.
AppObjects::AppObjects(const ModelsModule& models) : m_models(models) {}

AppObjects::~AppObjects() = default;

UpdaterService& AppObjects::updater()
{
    QM_EXPECT_MAIN_THREAD();
    // Later calls return the same updater, so the reference stays valid until this object is
    // destroyed.
    if (!m_updater) {
        UpdaterService::Dependencies dependencies;
        dependencies.bundleInfo = package().info();
        dependencies.transport = std::make_shared<HttpFeedTransport>(m_models.http);
        dependencies.showAlert = DesktopShell::showInformation;
        m_updater = std::make_unique<UpdaterService>(std::move(dependencies));
    }
    return *m_updater;
}

const ApplicationPackage& AppObjects::package() const
{
    QM_EXPECT_MAIN_THREAD();
    return ApplicationPackage::shared();
}

AppSettings& AppObjects::settings() const
{
    QM_EXPECT_MAIN_THREAD();
    return AppSettings::shared();
}

Appearance& AppObjects::appearance() const
{
    QM_EXPECT_MAIN_THREAD();
    return Appearance::shared();
}

AdaptiveSetupController* AppObjects::adaptiveSetupController() const
{
    QM_EXPECT_MAIN_THREAD();
    return AdaptiveSetupController::shared();
}

WorkPool& AppObjects::viewWork()
{
    QM_EXPECT_MAIN_THREAD();
    return m_viewWork;
}

int AppObjects::viewWorkThreads()
{
    // With 4 cores this gives 8 threads, with 16 it gives 16. Qt reports 1 when it cannot detect
    // the cores, which also ends at 8.
    return std::max(8, QThread::idealThreadCount());
}

} // namespace qm
