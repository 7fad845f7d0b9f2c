// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/ReadAloudHooks.h"

#include <QPointer>

namespace qm {

class AdaptiveSetupController;

// What the read-aloud router asks of the adaptive setup, answered by the
// setup controller: whether it has read the hardware, its verified scan, and
// whether that scan found the local voice installed. The other hooks answer
// as if nothing were there. Main thread.
class AdaptiveSetupReadAloudHooks final : public ReadAloudHooks {
public:
    explicit AdaptiveSetupReadAloudHooks(AdaptiveSetupController& controller);

    bool hasHardwareSnapshot() override;
    // `done` follows the scan; at once when the controller refuses one.
    void scanHardware(std::function<void()> done) override;
    bool localVoiceInstalledAtLastScan() override;

private:
    QPointer<AdaptiveSetupController> m_controller;
};

} // namespace qm
