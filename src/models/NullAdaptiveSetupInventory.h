// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/AdaptiveSetupInventory.h"

namespace qm {

// No adaptive setup in this build: nothing was scanned, a rescan finds
// nothing, and no model was verified.
class NullAdaptiveSetupInventory final : public AdaptiveSetupInventory {
public:
    std::shared_ptr<const MacHardwareSnapshot> hardware() const override { return nullptr; }
    void rescan(std::stop_token) override {}
    bool isNemotronVerifiedAtLastScan() const override { return false; }
};

} // namespace qm
