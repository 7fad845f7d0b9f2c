// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <stop_token>

namespace qm {

struct MacHardwareSnapshot;

// The process-wide adaptive model setup, as the speech engines' users see it:
// the hardware it last scanned and whether that scan verified the streaming
// speech model.
class AdaptiveSetupInventory {
public:
    virtual ~AdaptiveSetupInventory() = default;

    // The hardware read by the last scan; none before the first scan.
    virtual std::shared_ptr<const MacHardwareSnapshot> hardware() const = 0;
    // Reads the hardware and the installed models again and returns when the
    // scan is over (its outcome is in the other answers). Blocking: call it
    // from a worker thread. Never fails.
    virtual void rescan(std::stop_token token) = 0;
    // Whether the last scan found the streaming speech model installed and
    // verified.
    virtual bool isNemotronVerifiedAtLastScan() const = 0;
};

} // namespace qm
