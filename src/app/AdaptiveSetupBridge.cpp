#include "app/AdaptiveSetupBridge.h"

#include "base/MainThread.h"

#include <QPointer>

namespace qm {

void AdaptiveSetupBridge::setHasVerifiedInventory(bool value)
{
    if (m_hasVerifiedInventory == value)
        return;
    m_hasVerifiedInventory = value;
    emit changed();
}

void AdaptiveSetupBridge::setPhase(Phase value)
{
    if (m_phase == value)
        return;
    m_phase = value;
    emit changed();
    if (value == Phase::installed)
        emit phaseBecameInstalled();
}

void AdaptiveSetupBridge::setSetupRequired(bool value)
{
    if (m_isSetupRequired == value)
        return;
    m_isSetupRequired = value;
    emit changed();
}

void AdaptiveSetupBridge::scanInstalledComponents(std::function<void()> done)
{
    if (!scanner) {
        if (done)
            done();
        return;
    }
    QPointer<AdaptiveSetupBridge> self(this);
    scanner([self, done = std::move(done)] {
        postToMainThread([self, done] {
            if (self && done)
                done();
        });
    });
}

} // namespace qm
