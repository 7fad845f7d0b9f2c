// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "core/CausedFailure.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/settings/AdaptiveCurrentSettingsReadiness.h"
#include "core/settings/AdaptiveLocalEngineVerification.h"
#include "core/settings/AdaptiveModelRole.h"
#include "models/adaptive/AdaptiveSetupPlan.h"
#include "models/adaptive/MacHardwareSnapshot.h"

#include <QHash>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class AdaptiveInstallRun;
class AdaptiveSetupDependencies;
class AdaptiveSetupReporting;
class AppSettings;
class Clock;
class ModelDownloadCenter;
struct VerifiedScanResult;

// The adaptive model setup as the rest of the application sees it: this
// computer's hardware, the per-role plan, the phase of setup, one progress
// bar and note, and what the last verified scan found on disk. It lives on
// the main thread, where its public calls belong (those out of line check it;
// `recordEngineFailure` and the process-wide pointer are for any thread);
// scans and installs run on its own pool and hand every change back to it. A result that arrives after the controller is gone, or
// after a newer scan started, changes nothing. It is its own role: other areas
// read its state snapshot and call its scan through `AdaptiveSetupControl`,
// and `changed` follows each of the notifications below.
class AdaptiveSetupController : public AdaptiveSetupControl {
    Q_OBJECT
    Q_PROPERTY(qm::AdaptiveSetupControl::Phase phase READ phase NOTIFY phaseChanged)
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
    using Phase = AdaptiveSetupControl::Phase;

    // What this build's platform offers the controller, and the seams a test
    // replaces. The two functions run on worker threads.
    struct Options {
        // Whether any language-model engine exists in this build; without one
        // every scan shows the notice that the assistant is not available here.
        bool hasLanguageModelEngine = false;
        // Whether the speech model's folder holds an interrupted download that
        // Install resumes. Empty: never.
        std::function<bool(const QString& speechModelName)> isSpeechDownloadIncomplete;
        // Starts the estimate of the speech runtime's installation in the given
        // runtime folder (the baseline is taken now) and returns the function
        // that reads the estimate, 0…0.97. Empty: the runtime step shows no
        // estimate.
        std::function<std::function<double()>(const QString& runtimeFolder)> runtimeInstallEstimate;
        ModelDownloadCenter* downloadCenter = nullptr; // required once an install runs
        Clock* clock = nullptr; // none: the system clock; must outlive the controller
        // Runs the scans, the install run and the runtime poll; must outlive
        // the controller, whose workers may end after it (they hold what they
        // touch), so its going away waits for them only a bounded time. None:
        // a pool of the controller's own, whose going away waits for them.
        WorkPool* workers = nullptr;
    };

    AdaptiveSetupController(AppSettings& settings, std::shared_ptr<AdaptiveSetupDependencies> dependencies,
                            std::shared_ptr<AdaptiveSetupReporting> reporting, QObject* parent = nullptr);
    AdaptiveSetupController(AppSettings& settings, std::shared_ptr<AdaptiveSetupDependencies> dependencies,
                            std::shared_ptr<AdaptiveSetupReporting> reporting, Options options,
                            QObject* parent = nullptr);
    ~AdaptiveSetupController() override;

    // The process-wide controller the services wiring creates; none before.
    static AdaptiveSetupController* shared();
    static void setShared(AdaptiveSetupController* controller);

    // AdaptiveSetupControl
    State state() const override;
    // The verified scan, or the one already running (`rescanOrJoin`).
    void scanInstalledComponents(std::function<void()> done) override;

    // A text composed anew each time it is read, so that a note on screen
    // follows a change of the interface language; empty: no text.
    using NoteText = std::function<QString()>;

    // Published state.
    Phase phase() const { return m_phase; }
    QString failureMessage() const; // the message of `failed`, else empty
    // The failure of `failed` with the cause it carried, else none: what a
    // view reads without composing the whole state.
    CausedFailure failure() const;
    QString progressNote() const { return m_progressNote ? m_progressNote() : QString(); }
    double progressFraction() const { return m_progressFraction; }
    QString unsupportedNotice() const { return m_unsupportedNotice ? m_unsupportedNotice() : QString(); }
    bool hasVerifiedInventory() const { return m_hasVerifiedInventory; }
    bool isNemotronVerifiedAtLastScan() const { return m_isNemotronVerifiedAtLastScan; }
    const std::optional<MacHardwareSnapshot>& hardware() const { return m_hardware; }
    const std::optional<AdaptiveSetupPlan>& plan() const { return m_plan; }
    const AdaptiveModelRoles& declinedRoles() const { return m_declinedRoles; }

    // The inventory of the last scan, as the install run left it.
    const AdaptiveModelIDs& installedModelIDsAtLastScan() const { return m_installedAtLastScan; }
    // Whether the last scan verified the model as installed.
    bool isVerifiedInstalled(AdaptiveModelID id) const
    {
        return m_hasVerifiedInventory && m_installedAtLastScan.contains(id);
    }
    const AdaptiveModelIDs& adoptableModelIDsAtLastScan() const { return m_adoptableAtLastScan; }
    const QSet<QString>& verifiedQwenRepositoriesAtLastScan() const { return m_verifiedQwenRepositories; }
    bool isQwenRuntimeVerifiedAtLastScan() const { return m_isQwenRuntimeVerified; }
    // What the installed speech engines can do, as read after a scan by the
    // services that know the engines; published in the state. Main thread.
    void setSpeechLanguages(SpeechLanguageSupport support);
    const SpeechLanguageSupport& speechLanguages() const { return m_speechLanguages; }

    // Queries; main thread; no side effects.
    int progressPercent() const;
    bool isReadyToUse() const;
    bool isSetupRequired() const;
    // Bytes the plan's admitted models still download (declined roles too) /
    // without the declined roles; saturating.
    qint64 pendingDownloadTotal() const;
    qint64 selectedDownloadTotal() const;
    std::optional<AdaptivePlanDiskAdmission> selectedDiskAdmission() const;
    // An interrupted download of the planned speech model, as the last scan
    // found it; never while installing or installed.
    bool hasResumableSpeechDownload() const;

    // Speech recognition can be declined only where the English system
    // engine, verified at the last scan, takes the planned model's place
    // (canDeclineSpeech).
    void setRoleDeclined(AdaptiveModelRole role, bool declined);
    // The planned speech model needs a download and the system engine is
    // installed, so the user may keep the system engine instead.
    bool canDeclineSpeech() const;

    // The user confirmed the install (keeping the roles chosen by hand when
    // asked): consent for the next run and phase `ready`. Ignored while an
    // install runs.
    void grantInstallConsent(bool preserveManualRoles);

    // Starts a verified scan on a worker. False when refused (a scan or an
    // install is running); `done` is not called then. Otherwise `done` runs
    // once, on the main thread, with whether this scan's result was applied
    // (false when the controller is destroyed first). Stopping `cancel`
    // cancels the scan and puts back the phase and note from before it.
    bool rescan(std::function<void(bool applied)> done = {}, std::stop_token cancel = {});

    // Starts the install run once: while a run exists a second call starts
    // nothing, and so does a call while a scan runs. The outcome is the phase,
    // the note and the settings; `installFinished` tells when the run has ended.
    void install();
    // Cancels a running install (it pauses: settings put back, phase ready).
    void cancelInstall();
    bool isInstallRunning() const { return m_installTask != nullptr; }

    // Keeps the engines configured now instead of installing the plan.
    // Ignored while an install runs.
    void keepCurrentSettings();

    // Failed as `failure` tells, of the cause it carries (none for the
    // setup's own sentences): observations stopped, readiness cleared, no progress.
    void fail(const CausedFailure& failure);
    // Engine status for the usage record, once per change of an engine's
    // status: "engine.failed" with the code when one is given, else
    // "engine.ready". Main thread.
    void recordEngineStatus(const QString& engine, const QString& status, const std::optional<QString>& code);
    // Records the status "failed:<code>" of an error's failure code. Any thread.
    void recordEngineFailure(const QString& engine, const std::exception_ptr& error);

    // The current engine selection judged against the last scan's inventory
    // (no disk access); stored as `currentEngineReadiness`.
    AdaptiveCurrentSettingsReadiness refreshEngineReadiness();

signals:
    void phaseChanged();
    void progressChanged();
    void inventoryChanged();
    void planChanged();
    void declinedRolesChanged();
    void installFinished();

private:
    friend class AdaptiveInstallRun;
    struct ScanJob;
    struct InstallTask;

    // A scan's result, whichever dependency produced it.
    struct ScanOutcome {
        MacHardwareSnapshot hardware;
        AdaptiveSetupPlan plan;
        AdaptiveModelIDs installed;
        AdaptiveModelIDs adoptable;
        bool isNemotronVerified = false;
        QSet<QString> verifiedQwenRepositories;
        bool isQwenRuntimeVerified = false;
        // The selected engines as the blocking scan's dependency verified
        // them; none: judged from the inventory above when applied.
        std::optional<AdaptiveLocalEngineVerification> verification;
        bool isSpeechDownloadIncomplete = false;
        // The streaming model's folder the scan verified; recorded only when
        // the result is applied.
        std::optional<QString> nemotronVerifiedDirectory;
    };

    void setPhase(Phase phase, const CausedFailure& failure = {});
    // A note given as text stays as it is; one given as a composer is
    // rendered in the interface language of each read.
    void setProgress(double fraction, NoteText note);
    void setProgress(double fraction, const QString& note);
    void setProgressNote(NoteText note);
    void setProgressNote(const QString& note);
    void recordEvent(const QString& name, const QMap<QString, double>& numbers, const QMap<QString, QString>& tags);

    // Scans (AdaptiveSetupControllerScan.cpp).
    std::shared_ptr<ScanJob> beginScan();
    void runBackgroundScan(std::shared_ptr<ScanJob> job, QString voiceID, std::stop_token cancel);
    bool applyScan(ScanJob& job, const ScanOutcome& outcome);
    void cancelScan(ScanJob& job);
    void failScan(const std::exception_ptr& error, ScanJob& job);
    void finishScan(ScanJob& job, bool applied);
    NoteText noticeFor(const MacHardwareSnapshot& hardware) const;
    bool isSpeechDownloadIncomplete(const AdaptiveSetupPlan& plan) const;

    // Queries shared by the run (AdaptiveSetupControllerQueries.cpp).
    qint64 downloadTotal(bool withoutDeclined) const;
    bool isAtLastScan(AdaptiveModelID id) const;

    // Step progress (AdaptiveSetupControllerProgress.cpp).
    void setStepFraction(double fraction);
    // Ends the running step's observation and starts a step of `weight` at 0.
    void beginStep(double weight);
    void finishStep();
    void stopStepObservation();
    void observeDownloads(std::function<bool(const QString& itemID)> accepts);
    void applyStepNote(const QString& note);
    void startRuntimeInstallPoll();
    // A sink for notes from any thread that applies them while the current
    // step's observation lasts.
    std::function<void(const QString&)> stepNoteSink();
    void installEnded();

    // Workers (AdaptiveSetupControllerWorkers.cpp): jobs of `m_work`. Each
    // holds a copy of `workerLease()` until it ends.
    std::shared_ptr<void> workerLease() const { return m_workers; }
    // Runs `work` on the workers' pool; a drain of the pool or the quit also
    // stops `stop`, which the job watches.
    void startWorker(std::shared_ptr<std::stop_source> stop, std::function<void()> work);
    // Asks every worker to stop, then pumps the main thread's events until
    // they have ended: for at most a bounded time when `bounded`, else until
    // the last has (the workers wait for the main thread, so it must serve
    // them before a drain of the controller's own pool can end).
    void stopWorkersAndWait(bool bounded = true);
    // The controller behind `pointer` while it may still be changed: none
    // once it is gone or being destroyed.
    static AdaptiveSetupController* alive(const QPointer<AdaptiveSetupController>& pointer);

    AppSettings& m_settings;
    std::shared_ptr<AdaptiveSetupDependencies> m_dependencies;
    std::shared_ptr<AdaptiveSetupReporting> m_reporting;
    Options m_options;

    std::optional<MacHardwareSnapshot> m_hardware;
    std::optional<AdaptiveSetupPlan> m_plan;
    Phase m_phase = Phase::idle;
    CausedFailure m_failure; // of `failed`
    NoteText m_progressNote;
    double m_progressFraction = 0;
    NoteText m_unsupportedNotice;
    bool m_hasExplicitInstallConsent = false;
    bool m_hasReportedSetupOpened = false;
    // The step that failure events name: "plan", "validate", a role code, "done".
    QString m_reportedStep = QStringLiteral("plan");
    bool m_preserveManualRolesOnNextInstall = false;
    AdaptiveModelIDs m_installedAtLastScan;
    AdaptiveModelIDs m_adoptableAtLastScan;
    bool m_hasVerifiedInventory = false;
    SpeechLanguageSupport m_speechLanguages;
    std::optional<AdaptiveCurrentSettingsReadiness> m_currentEngineReadiness;
    bool m_isNemotronVerifiedAtLastScan = false;
    QSet<QString> m_verifiedQwenRepositories;
    bool m_isQwenRuntimeVerified = false;
    bool m_isSpeechDownloadIncomplete = false;
    quint64 m_scanGeneration = 0;
    std::shared_ptr<ScanJob> m_runningScan;
    std::shared_ptr<InstallTask> m_installTask;
    double m_completedWeight = 0;
    double m_currentStepWeight = 0;
    double m_totalWeight = 1.0;
    double m_lastStepFraction = 0;
    std::vector<QMetaObject::Connection> m_stepObservations;
    std::shared_ptr<std::stop_source> m_stepPoll;
    quint64 m_observationEpoch = 0; // advanced by every stop of the step observation
    AdaptiveModelRoles m_declinedRoles;
    std::vector<AdaptiveSkippedPart> m_skippedAtLastInstall;
    QHash<QString, QString> m_engineStatuses; // the last status recorded per engine
    std::shared_ptr<void> m_workers = std::make_shared<int>(0);
    bool m_isBeingDestroyed = false;
    // The pool the options name, or `m_ownWork`.
    WorkPool* m_work = nullptr;
    // Last: going away waits for the workers.
    std::unique_ptr<WorkPool> m_ownWork;
};

} // namespace qm
