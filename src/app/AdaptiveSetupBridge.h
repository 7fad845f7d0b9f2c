// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/view/mainwindow/AdaptiveSetupStatus.h"
#include "core/roles/NullAdaptiveSetupControl.h"

#include <functional>
#include <memory>

namespace qm {

// What the application object observes of the adaptive setup controller: its
// verified inventory, its phase and whether setup is required, plus its scan of
// the installed components. The controller of the adaptive model setup feeds
// these values and serves the scan through its role; until it is part of the
// build, the application object fills them itself. The main window reads it
// as its adaptive setup status (no progress note or failure message is known
// here, so both stay empty).
class AdaptiveSetupBridge : public AdaptiveSetupStatus {
    Q_OBJECT
    Q_PROPERTY(bool hasVerifiedInventory READ hasVerifiedInventory NOTIFY changed)
    Q_PROPERTY(qm::AdaptiveSetupStatus::Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(bool isSetupRequired READ isSetupRequired NOTIFY changed)
public:
    using Phase = AdaptiveSetupStatus::Phase;

    explicit AdaptiveSetupBridge(std::shared_ptr<AdaptiveSetupControl> setup = std::make_shared<NullAdaptiveSetupControl>(),
                                 QObject* parent = nullptr)
        : AdaptiveSetupStatus(parent), m_setup(std::move(setup))
    {
    }

    bool hasVerifiedInventory() const override { return m_hasVerifiedInventory; }
    // The inventory check is the scan of the installed components.
    void verifyInventory(std::function<void()> done) override { scanInstalledComponents(std::move(done)); }
    Phase phase() const override { return m_phase; }
    bool isSetupRequired() const { return m_isSetupRequired; }

    void setHasVerifiedInventory(bool value);
    void setPhase(Phase value);
    void setSetupRequired(bool value);
    // All three at once, with one `changed`: observers never see a mix of
    // the old and the new state (a verified inventory still marked as
    // needing setup would flash the setup screen).
    void setState(bool hasVerifiedInventory, bool setupRequired, Phase phase);

    // Scans the installed components from local files and calls `done` on the
    // main thread once the scan has returned. Without the adaptive model setup
    // nothing is installed to verify: the scan finds the inventory complete.
    void scanInstalledComponents(std::function<void()> done);

signals:
    // Emitted when the phase becomes `installed`.
    void phaseBecameInstalled();

private:
    std::shared_ptr<AdaptiveSetupControl> m_setup;
    bool m_hasVerifiedInventory = false;
    Phase m_phase = Phase::idle;
    bool m_isSetupRequired = false;
};

} // namespace qm
