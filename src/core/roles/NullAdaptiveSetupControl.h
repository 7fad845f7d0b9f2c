// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AdaptiveSetupControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// No adaptive setup: nothing is installed, so the scan returns at once.
class NullAdaptiveSetupControl final : public NullRole<AdaptiveSetupControl> {
public:
    NullAdaptiveSetupControl() : NullRole(QStringLiteral("The adaptive model setup")) {}
    void scanInstalledComponents(std::function<void()> done) override
    {
        noteUse();
        done();
    }
};

} // namespace qm
