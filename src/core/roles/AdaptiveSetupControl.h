// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"
#include "core/roles/FeatureRole.h"
#include "core/settings/AdaptiveSkippedPart.h"
#include "core/types/SpeechLanguageSupport.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

// The adaptive model setup's controller, as every other area reaches it: its
// published state and the scan of the installed components that the launch
// and the main window wait for. `changed` follows every change of the state.
// Main thread only.
class AdaptiveSetupControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    enum class Phase { idle, scanning, ready, installing, installed, failed };
    Q_ENUM(Phase)

    // What the controller publishes, all at one moment.
    struct State {
        Phase phase = Phase::idle;
        // The note of the work in progress (a scan, an install step).
        QString progressNote;
        // The message of `failed`; empty in every other phase.
        QString failureMessage;
        // The known cause of `failed`, taken from the failure's words once,
        // where the setup failed; none in every other phase.
        std::optional<FailureCause> failureCause;
        // True once a scan has verified the installed models.
        bool hasVerifiedInventory = false;
        // No hardware scan exists, the stored profile needs a rescan, or the
        // last readiness check left roles unavailable.
        bool isSetupRequired = false;
        // No hardware scan exists, or the stored profile does not match this
        // computer: the first run's package step must be done (again). A role
        // the user chose later whose model is missing (a declined or failed
        // download) is not this; its card says what is missing.
        bool isProfileSetupRequired = false;
        // The built-in language models (their model ids) the last verified
        // scan found on disk; empty before one.
        QStringList installedLanguageModels;
        // Why the plan refuses the language model's engine on this computer
        // (the key of an interface string, looked up where it is shown);
        // empty when it can run, or before the first plan.
        QString languageModelUnavailableReason;
        // What the installed speech engines recognise and what a download
        // would add; unknown until the engines were asked after a scan.
        SpeechLanguageSupport speechLanguages;
        // What the last finished install left out although it was selected,
        // and is still selected (a part switched off since is the user's
        // choice); empty before one and while a new one runs.
        std::vector<AdaptiveSkippedPart> skippedAtLastInstall;
    };

    using QObject::QObject;

    virtual State state() const = 0;
    // Scans the hardware and the installed models from local files (no
    // download), or joins the scan already running, and publishes the outcome
    // through the state. `done` runs once, on the main thread, when that scan
    // has ended; at once when no scan can run (an install is running).
    virtual void scanInstalledComponents(std::function<void()> done) = 0;

signals:
    void changed();
};

} // namespace qm
