#pragma once

#include <QObject>

#include <functional>

namespace qm {

// What the application object observes of the adaptive setup controller: its
// verified inventory, its phase and whether setup is required, plus its scan of
// the installed components. The controller of the adaptive model setup feeds
// these values and serves the scan through `scanner`; until then the
// application object fills them itself.
class AdaptiveSetupBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasVerifiedInventory READ hasVerifiedInventory NOTIFY changed)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(bool isSetupRequired READ isSetupRequired NOTIFY changed)
public:
    enum class Phase { failed, idle, scanning, ready, installing, installed };
    Q_ENUM(Phase)

    explicit AdaptiveSetupBridge(QObject* parent = nullptr) : QObject(parent) {}

    bool hasVerifiedInventory() const { return m_hasVerifiedInventory; }
    Phase phase() const { return m_phase; }
    bool isSetupRequired() const { return m_isSetupRequired; }

    void setHasVerifiedInventory(bool value);
    void setPhase(Phase value);
    void setSetupRequired(bool value);

    // Scans the installed components from local files and calls `done` on the
    // main thread once the scan has returned. Without a scanner it returns at once.
    void scanInstalledComponents(std::function<void()> done);

    // Serves the scan; it calls its argument once when the scan has returned.
    std::function<void(std::function<void()> done)> scanner;

signals:
    void changed();
    // Emitted when the phase becomes `installed`.
    void phaseBecameInstalled();

private:
    bool m_hasVerifiedInventory = false;
    Phase m_phase = Phase::idle;
    bool m_isSetupRequired = false;
};

} // namespace qm
