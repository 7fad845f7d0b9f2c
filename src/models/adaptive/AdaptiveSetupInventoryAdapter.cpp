// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveSetupInventoryAdapter.h"

#include "models/adaptive/AdaptiveSetupRescan.h"

#include "base/CancellationError.h"
#include "base/MainThreadWait.h"
#include "base/OneShot.h"
#include "models/adaptive/AdaptiveSetupController.h"

namespace qm {

AdaptiveSetupInventoryAdapter::AdaptiveSetupInventoryAdapter(AdaptiveSetupController& controller)
    : m_controller(&controller)
{
    connect(&controller, &AdaptiveSetupController::inventoryChanged, this, &AdaptiveSetupInventoryAdapter::refresh);
    connect(&controller, &AdaptiveSetupController::planChanged, this, &AdaptiveSetupInventoryAdapter::refresh);
    refresh();
}

void AdaptiveSetupInventoryAdapter::refresh()
{
    const auto& hardware = m_controller->hardware();
    std::lock_guard lock(m_mutex);
    m_hardware = hardware ? std::make_shared<const MacHardwareSnapshot>(*hardware) : nullptr;
    m_isNemotronVerified = m_controller->isNemotronVerifiedAtLastScan();
}

std::shared_ptr<const MacHardwareSnapshot> AdaptiveSetupInventoryAdapter::hardware() const
{
    std::lock_guard lock(m_mutex);
    return m_hardware;
}

bool AdaptiveSetupInventoryAdapter::isNemotronVerifiedAtLastScan() const
{
    std::lock_guard lock(m_mutex);
    return m_isNemotronVerified;
}

void AdaptiveSetupInventoryAdapter::rescan(std::stop_token token)
{
    OneShot<bool> finished;
    bool started = false;
    runOnMainThreadAndWait([this, &started, finished] {
        started = m_controller != nullptr;
        rescanOrJoin(m_controller, [finished](bool applied) mutable { finished.resume(applied); });
    });
    if (!started)
        return;
    try {
        finished.wait(token);
    } catch (const CancellationError&) {
        // The caller stopped waiting; the scan goes on for the controller.
    }
}

} // namespace qm
