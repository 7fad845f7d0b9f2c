// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveCurrentSettingsReadiness.h"
#include "core/settings/AdaptiveModelRole.h"
#include "models/adaptive/AdaptiveSetupPlan.h"
#include "models/adaptive/MacHardwareSnapshot.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class AdaptiveSetupDependencies;
class AdaptiveSetupReporting;
class AppSettings;

// The adaptive model setup as the rest of the application sees it: this
// computer's hardware, the per-role plan, the phase of setup, one progress
// bar and note, and what the last verified scan found on disk. It lives on
// the main thread; scans and installs run on worker threads and hand every
// change back to it.
//
// (Sketch of the public surface; the implementation completes the rest.)
class AdaptiveSetupController : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY phaseChanged)
    Q_PROPERTY(QString progressNote READ progressNote NOTIFY progressChanged)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY progressChanged)
    Q_PROPERTY(int progressPercent READ progressPercent NOTIFY progressChanged)
    Q_PROPERTY(QString unsupportedNotice READ unsupportedNotice NOTIFY inventoryChanged)
    Q_PROPERTY(bool hasVerifiedInventory READ hasVerifiedInventory NOTIFY inventoryChanged)
    Q_PROPERTY(bool isNemotronVerifiedAtLastScan READ isNemotronVerifiedAtLastScan NOTIFY inventoryChanged)
    Q_PROPERTY(bool isSetupRequired READ isSetupRequired NOTIFY inventoryChanged)
    Q_PROPERTY(bool isReadyToUse READ isReadyToUse NOTIFY inventoryChanged)
public:
    enum class Phase { idle, scanning, ready, installing, installed, failed };
    Q_ENUM(Phase)

    AdaptiveSetupController(AppSettings& settings, std::shared_ptr<AdaptiveSetupDependencies> dependencies,
                            std::shared_ptr<AdaptiveSetupReporting> reporting, QObject* parent = nullptr);
    ~AdaptiveSetupController() override;

    Phase phase() const;
    QString failureMessage() const; // the message of `failed`, else empty
    QString progressNote() const;
    double progressFraction() const;
    int progressPercent() const;
    QString unsupportedNotice() const;
    bool hasVerifiedInventory() const;
    bool isNemotronVerifiedAtLastScan() const;
    bool isSetupRequired() const;
    bool isReadyToUse() const;
    const std::optional<MacHardwareSnapshot>& hardware() const;
    const std::optional<AdaptiveSetupPlan>& plan() const;

    // Starts a verified scan on a worker. False when refused (a scan or an
    // install is running). `done` runs on the main thread with whether this
    // scan's result was applied. Stopping `cancel` cancels the scan and puts
    // back the phase and note from before it.
    bool rescan(std::function<void(bool applied)> done = {}, std::stop_token cancel = {});

    // Starts the install run once (a second call while one runs starts
    // nothing); the outcome is the phase, the note and the settings.
    void install();
    // Cancels a running install (it pauses: settings put back, phase ready).
    void cancelInstall();
    bool isInstallRunning() const;

    // Keeps the engines configured now instead of installing the plan.
    void keepCurrentSettings();

signals:
    void phaseChanged();
    void progressChanged();
    void inventoryChanged();
    void planChanged();
};

} // namespace qm
