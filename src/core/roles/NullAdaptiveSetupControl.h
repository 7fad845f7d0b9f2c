// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AdaptiveSetupControl.h"
#include "core/roles/NullRole.h"

#include <utility>

namespace qm {

// No adaptive setup: nothing is installed, so there is nothing to verify. The
// inventory counts as unchecked until the first scan, which finds it complete
// at once; the launch's component check then ends the way it does on a
// computer whose setup is finished.
class NullAdaptiveSetupControl final : public NullRole<AdaptiveSetupControl> {
public:
    NullAdaptiveSetupControl() : NullRole(QStringLiteral("The adaptive model setup")) {}
    State state() const override { return m_state; }
    void scanInstalledComponents(std::function<void()> done) override
    {
        noteUse();
        if (!std::exchange(m_state.hasVerifiedInventory, true))
            emit changed();
        if (done)
            done();
    }

private:
    State m_state;
};

} // namespace qm
