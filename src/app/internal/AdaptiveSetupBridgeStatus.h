// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/AdaptiveSetupBridge.h"
#include "app/view/mainwindow/AdaptiveSetupStatus.h"

namespace qm {

// The application's adaptive-setup bridge as the main window reads it: its
// phase, with every change of the bridge passed on. The bridge has no notes of
// its own, so the note and the failure message stay empty.
class AdaptiveSetupBridgeStatus final : public AdaptiveSetupStatus {
public:
    explicit AdaptiveSetupBridgeStatus(AdaptiveSetupBridge& bridge, QObject* parent = nullptr);

    Phase phase() const override;

private:
    AdaptiveSetupBridge& m_bridge;
};

} // namespace qm
