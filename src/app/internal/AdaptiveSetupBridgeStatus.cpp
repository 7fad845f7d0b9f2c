// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/internal/AdaptiveSetupBridgeStatus.h"

namespace qm {

AdaptiveSetupBridgeStatus::AdaptiveSetupBridgeStatus(AdaptiveSetupBridge& bridge, QObject* parent)
    : AdaptiveSetupStatus(parent), m_bridge(bridge)
{
    // Forwards signal to signal. No phase is cached here, so a listener that calls `phase()` reads
    // the bridge's current one.
    connect(&bridge, &AdaptiveSetupBridge::changed, this, &AdaptiveSetupStatus::changed);
}

AdaptiveSetupStatus::Phase AdaptiveSetupBridgeStatus::phase() const
{
    // Reads through the reference taken in the constructor, so the bridge must still exist on each
    // call.
    switch (m_bridge.phase()) {
    case AdaptiveSetupBridge::Phase::failed: return Phase::failed;
    case AdaptiveSetupBridge::Phase::idle: return Phase::idle;
    case AdaptiveSetupBridge::Phase::scanning: return Phase::scanning;
    case AdaptiveSetupBridge::Phase::ready: return Phase::ready;
    case AdaptiveSetupBridge::Phase::installing: return Phase::installing;
    case AdaptiveSetupBridge::Phase::installed: return Phase::installed;
    }
    // Reached only for a value outside the enumerators above; it counts as idle.
    return Phase::idle;
}

} // namespace qm
