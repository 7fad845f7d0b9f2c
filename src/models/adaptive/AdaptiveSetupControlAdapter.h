// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AdaptiveSetupControl.h"

#include <QPointer>

namespace qm {

class AdaptiveSetupController;

// The setup controller as the application object reaches it at launch: the
// scan of the installed components is the controller's verified scan. Main
// thread.
class AdaptiveSetupControlAdapter final : public AdaptiveSetupControl {
public:
    explicit AdaptiveSetupControlAdapter(AdaptiveSetupController& controller);

    // `done` follows the scan on the main thread; at once when the controller
    // refuses a scan (one already runs, or an install) or is gone.
    void scanInstalledComponents(std::function<void()> done) override;

private:
    QPointer<AdaptiveSetupController> m_controller;
};

} // namespace qm
