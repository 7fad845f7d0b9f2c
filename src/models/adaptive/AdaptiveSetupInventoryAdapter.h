// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/AdaptiveSetupInventory.h"

#include <QObject>
#include <QPointer>

#include <mutex>

namespace qm {

class AdaptiveSetupController;

// The setup controller as the transcription service sees it from its worker
// threads: a copy of the last scan's hardware and streaming-model finding,
// refreshed on the main thread whenever the controller's inventory or plan
// changes, and a rescan that waits on the calling worker for the controller's
// verified scan. Made on the main thread.
class AdaptiveSetupInventoryAdapter final : public QObject, public AdaptiveSetupInventory {
    Q_OBJECT
public:
    explicit AdaptiveSetupInventoryAdapter(AdaptiveSetupController& controller);

    std::shared_ptr<const MacHardwareSnapshot> hardware() const override;
    // Returns at once when the controller refuses the scan (one already runs,
    // or an install) or `token` stops.
    void rescan(std::stop_token token) override;
    bool isNemotronVerifiedAtLastScan() const override;

private:
    void refresh();

    QPointer<AdaptiveSetupController> m_controller;
    mutable std::mutex m_mutex;
    std::shared_ptr<const MacHardwareSnapshot> m_hardware;
    bool m_isNemotronVerified = false;
};

} // namespace qm
