// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/UpdaterServiceChecker.h"

#include "app/updates/UpdaterService.h"

namespace qm {

// Presents the update service as an update checker that keeps no state of its own, merging three
// of the service's change signals into one.
UpdaterServiceChecker::UpdaterServiceChecker(UpdaterService& updater, QObject* parent)
    : UpdateChecker(parent), m_updater(updater)
{
    // The braced list works only because the three signals have the same pointer type; one with
    // other parameters needs its own connect call.
    for (auto signal : {&UpdaterService::isCheckingChanged, &UpdaterService::canCheckForUpdatesChanged,
                        &UpdaterService::statusLineChanged})
        connect(&m_updater, signal, this, &UpdateChecker::changed);
}

bool UpdaterServiceChecker::isChecking() const
{
    return m_updater.isChecking();
}

bool UpdaterServiceChecker::canCheckForUpdates() const
{
    return m_updater.canCheckForUpdates();
}

QString UpdaterServiceChecker::statusLine() const
{
    return m_updater.statusLine();
}

void UpdaterServiceChecker::checkForUpdates()
{
    m_updater.checkForUpdates();
}

} // namespace qm
