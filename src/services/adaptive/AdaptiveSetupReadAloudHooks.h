// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/ReadAloudHooks.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace qm {

class AdaptiveSetupController;
class ProductHealthControl;

// What the read-aloud router asks of the adaptive setup, answered by the
// setup controller: whether it has read the hardware, its verified scan, and
// whether that scan found the local voice installed; a failed operation goes
// to product health through the reporters (speech context). The other hooks
// answer as if nothing were there. Main thread.
class AdaptiveSetupReadAloudHooks final : public ReadAloudHooks {
public:
    using HealthLookup = std::function<std::shared_ptr<ProductHealthControl>()>;
    // No `productHealth`: failures are reported nowhere.
    explicit AdaptiveSetupReadAloudHooks(AdaptiveSetupController& controller, HealthLookup productHealth = {});

    bool hasHardwareSnapshot() override;
    // `done` follows the scan; at once when the controller refuses one.
    void scanHardware(std::function<void()> done) override;
    bool localVoiceInstalledAtLastScan() override;
    // The router names the code as text; it sends only "engineFailed".
    void reportOperationFailure(const QString& code) override;

private:
    QPointer<AdaptiveSetupController> m_controller;
    HealthLookup m_productHealth;
};

} // namespace qm
