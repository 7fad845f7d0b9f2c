// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AdaptiveSetupBridgeFeed.h"

#include "app/AdaptiveSetupBridge.h"
#include "models/adaptive/AdaptiveSetupController.h"

#include <QPointer>

namespace qm {

namespace {

AdaptiveSetupBridge::Phase bridgePhase(AdaptiveSetupController::Phase phase)
{
    using Phase = AdaptiveSetupBridge::Phase;
    switch (phase) {
    case AdaptiveSetupController::Phase::idle:
        return Phase::idle;
    case AdaptiveSetupController::Phase::scanning:
        return Phase::scanning;
    case AdaptiveSetupController::Phase::ready:
        return Phase::ready;
    case AdaptiveSetupController::Phase::installing:
        return Phase::installing;
    case AdaptiveSetupController::Phase::installed:
        return Phase::installed;
    case AdaptiveSetupController::Phase::failed:
        return Phase::failed;
    }
    return Phase::idle;
}

} // namespace

void feedAdaptiveSetupBridge(AdaptiveSetupBridge& bridge, AdaptiveSetupController& controller)
{
    const auto copy = [bridge = &bridge, source = QPointer<AdaptiveSetupController>(&controller)] {
        if (!source)
            return;
        // One step, so the root view never sees half of a change; the phase
        // becoming `installed` lets the application go on at once.
        bridge->setState(source->hasVerifiedInventory(), source->isSetupRequired(), bridgePhase(source->phase()));
    };
    QObject::connect(&controller, &AdaptiveSetupController::phaseChanged, &bridge, copy);
    QObject::connect(&controller, &AdaptiveSetupController::inventoryChanged, &bridge, copy);
    QObject::connect(&controller, &AdaptiveSetupController::planChanged, &bridge, copy);
    // A controller that has not scanned yet knows nothing the bridge should show.
    if (controller.phase() != AdaptiveSetupController::Phase::idle)
        copy();
}

} // namespace qm
