// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AdaptiveSetupBridge.h"

#include "base/MainThread.h"

#include <QPointer>

namespace qm {

void AdaptiveSetupBridge::setHasVerifiedInventory(bool value)
{
    setState(value, m_isSetupRequired, m_phase);
}

void AdaptiveSetupBridge::setPhase(Phase value)
{
    setState(m_hasVerifiedInventory, m_isSetupRequired, value);
}

void AdaptiveSetupBridge::setSetupRequired(bool value)
{
    setState(m_hasVerifiedInventory, value, m_phase);
}

void AdaptiveSetupBridge::setState(bool hasVerifiedInventory, bool setupRequired, Phase phase)
{
    if (m_hasVerifiedInventory == hasVerifiedInventory && m_isSetupRequired == setupRequired && m_phase == phase)
        return;
    const bool becameInstalled = phase == Phase::installed && m_phase != Phase::installed;
    m_hasVerifiedInventory = hasVerifiedInventory;
    m_isSetupRequired = setupRequired;
    m_phase = phase;
    emit changed();
    if (becameInstalled)
        emit phaseBecameInstalled();
}

void AdaptiveSetupBridge::scanInstalledComponents(std::function<void()> done)
{
    const bool nothingToVerify = !m_setup->isPartOfBuild();
    QPointer<AdaptiveSetupBridge> self(this);
    m_setup->scanInstalledComponents([self, nothingToVerify, done = std::move(done)] {
        postToMainThread([self, nothingToVerify, done] {
            if (!self)
                return;
            if (nothingToVerify)
                self->setHasVerifiedInventory(true);
            if (done)
                done();
        });
    });
}

} // namespace qm
