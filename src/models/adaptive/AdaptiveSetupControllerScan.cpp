// SPDX-License-Identifier: GPL-3.0-or-later
// Scans: each takes the next generation; only a result whose generation is
// still current is applied, so a late, cancelled or superseded scan changes
// nothing. The verified scan runs on a worker and hands its result back.
#include "models/adaptive/AdaptiveSetupController.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveEngineVerification.h"
#include "models/adaptive/AdaptiveSetupDependencies.h"
#include "models/adaptive/AdaptiveSetupReporting.h"
#include "models/adaptive/AdaptiveSetupRescan.h"
#include "models/adaptive/TelemetryFailureCode.h"
#include "models/adaptive/internal/AdaptiveSetupJobs.h"
#include "models/adaptive/internal/SetupErrorText.h"

#include <QPointer>


namespace qm {

bool AdaptiveSetupController::rescan(std::function<void(bool applied)> done, std::stop_token cancel)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_installTask || m_phase == Phase::installing || m_phase == Phase::scanning)
        return false;
    std::shared_ptr<ScanJob> job = beginScan();
    job->done = std::move(done);
    m_runningScan = job;
    runBackgroundScan(job, m_settings.supertonicVoiceID(), std::move(cancel));
    return true;
}

void AdaptiveSetupController::scanInstalledComponents(std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    rescanThen(this, std::move(done));
}

std::shared_ptr<AdaptiveSetupController::ScanJob> AdaptiveSetupController::beginScan()
{
    auto job = std::make_shared<ScanJob>();
    job->generation = ++m_scanGeneration;
    job->previousPhase = m_phase;
    job->previousFailure = m_failure;
    job->previousNote = m_progressNote;
    m_hasExplicitInstallConsent = false;
    m_preserveManualRolesOnNextInstall = false;
    setPhase(Phase::scanning);
    setProgressNote([] { return localized(QStringLiteral("Checking this computer…")); });
    return job;
}

bool AdaptiveSetupController::isSpeechDownloadIncomplete(const AdaptiveSetupPlan& plan) const
{
    return m_options.isSpeechDownloadIncomplete
           && m_options.isSpeechDownloadIncomplete(plan.whisperModel.model.preferenceValue);
}

void AdaptiveSetupController::runBackgroundScan(std::shared_ptr<ScanJob> job, QString voiceID, std::stop_token cancel)
{
    QPointer<AdaptiveSetupController> self(this);
    startWorker(std::shared_ptr<std::stop_source>(job, &job->stop), [self, job, voiceID, cancel,
                                                                      dependencies = m_dependencies,
                                                                      incompleteCheck = m_options.isSpeechDownloadIncomplete] {
        std::function<void(AdaptiveSetupController&)> ending;
        {
            // Cancelling the caller stops the scan and puts the screen back at
            // once. The callback ends with this block, before the result is
            // handed back, so a later cancel cannot undo an applied result.
            std::stop_callback onCancel(cancel, [self, job] {
                job->stop.request_stop();
                postToMainThread([self, job] {
                    if (AdaptiveSetupController* controller = alive(self))
                        controller->cancelScan(*job);
                });
            });
            try {
                const VerifiedScanResult result =
                    dependencies->scanAndPlanInBackground(voiceID, job->stop.get_token());
                throwIfCancelled(job->stop.get_token());
                ScanOutcome outcome{result.hardware,
                                    result.plan,
                                    result.installedModelIDs,
                                    result.adoptableModelIDs,
                                    result.isNemotronVerified,
                                    result.verifiedQwenRepositories,
                                    result.isQwenRuntimeVerified,
                                    std::nullopt,
                                    incompleteCheck && incompleteCheck(result.plan.whisperModel.model.preferenceValue),
                                    result.nemotronVerifiedDirectory};
                ending = [job, outcome = std::move(outcome)](AdaptiveSetupController& c) { c.applyScan(*job, outcome); };
            } catch (const CancellationError&) {
                ending = [job](AdaptiveSetupController& c) { c.cancelScan(*job); };
            } catch (...) {
                ending = [job, error = std::current_exception()](AdaptiveSetupController& c) {
                    c.failScan(error, *job);
                };
            }
        }
        postToMainThread([self, ending = std::move(ending)] {
            if (AdaptiveSetupController* controller = alive(self))
                ending(*controller);
        });
    });
}

void AdaptiveSetupController::finishScan(ScanJob& job, bool applied)
{
    if (m_runningScan.get() == &job)
        m_runningScan.reset();
    if (job.finished)
        return;
    job.finished = true;
    if (job.done)
        job.done(applied);
}

AdaptiveSetupController::NoteText AdaptiveSetupController::noticeFor(const MacHardwareSnapshot&) const
{
    // The language-model engine runs on this computer's processor, whatever
    // its architecture: each model's own admission says whether it fits.
    if (!m_options.hasLanguageModelEngine) {
        return [] {
            return localized(QStringLiteral("Quillmarsh's local AI assistant is not available on Linux yet. "
                                            "Transcription and read-aloud work on this computer."));
        };
    }
    return {};
}

bool AdaptiveSetupController::applyScan(ScanJob& job, const ScanOutcome& outcome)
{
    if (job.generation != m_scanGeneration) {
        finishScan(job, false);
        return false;
    }
    if (outcome.nemotronVerifiedDirectory)
        m_dependencies->markNemotronVerified(*outcome.nemotronVerifiedDirectory);
    m_hardware = outcome.hardware;
    m_plan = outcome.plan;
    m_installedAtLastScan = outcome.installed;
    m_adoptableAtLastScan = outcome.adoptable;
    m_hasVerifiedInventory = true;
    m_isNemotronVerifiedAtLastScan = outcome.isNemotronVerified;
    m_verifiedQwenRepositories = outcome.verifiedQwenRepositories;
    m_isQwenRuntimeVerified = outcome.isQwenRuntimeVerified;
    m_isSpeechDownloadIncomplete = outcome.isSpeechDownloadIncomplete;
    m_unsupportedNotice = noticeFor(outcome.hardware);
    // The selection as it stands now, judged without touching the disk.
    const AdaptiveCurrentEngineSelection selection = m_settings.currentEngineSelection();
    m_currentEngineReadiness = AppSettings::adaptiveReadiness(
        selection, outcome.verification.value_or(scanEngineVerification(
                       selection, outcome.installed, outcome.isNemotronVerified, outcome.verifiedQwenRepositories,
                       outcome.isQwenRuntimeVerified)));

    const AdaptiveSetupPlanSettings planSettings = outcome.plan.settings();
    if (m_currentEngineReadiness->unavailableRoles.empty() && m_settings.hasVerifiedProfile(planSettings)
        && m_settings.reconcileProfile(planSettings)) {
        QuillmarshLog::app.info(QStringLiteral("Adaptive setup: verified the existing schema-6 profile and reconciled "
                                               "it to schema 7 without downloads."));
    }
    const bool setupNeeded = m_settings.adaptiveProfileNeedsRescan(outcome.hardware.fingerprint())
                             || !m_currentEngineReadiness->unavailableRoles.empty();
    emit planChanged();
    setPhase(setupNeeded ? Phase::ready : Phase::installed);
    setProgressNote(QString());
    emit inventoryChanged();

    if (setupNeeded && !m_hasReportedSetupOpened) {
        m_hasReportedSetupOpened = true;
        recordEvent(QStringLiteral("setup.opened"),
                    {{QStringLiteral("quotedBytes"), double(pendingDownloadTotal())},
                     {QStringLiteral("freeDiskGB"), double(outcome.hardware.freeDiskBytes / (qint64(1) << 30))}},
                    {{QStringLiteral("tier"), rawValue(outcome.plan.tier)},
                     {QStringLiteral("runnable"), m_unsupportedNotice ? QStringLiteral("no") : QStringLiteral("yes")},
                     {QStringLiteral("resume"),
                      hasResumableSpeechDownload() ? QStringLiteral("yes") : QStringLiteral("no")}});
    }
    finishScan(job, true);
    return true;
}

// A scan that has ended (applied, failed or cancelled already) stays as it ended.
void AdaptiveSetupController::cancelScan(ScanJob& job)
{
    if (job.finished)
        return;
    if (job.generation == m_scanGeneration) {
        ++m_scanGeneration;
        setPhase(job.previousPhase, job.previousFailure);
        setProgressNote(job.previousNote);
    }
    finishScan(job, false);
}

void AdaptiveSetupController::failScan(const std::exception_ptr& error, ScanJob& job)
{
    if (job.generation != m_scanGeneration)
        return finishScan(job, false);
    const CausedFailure failure = setupFailureOf(error);
    m_hasVerifiedInventory = false;
    m_currentEngineReadiness.reset();
    m_isNemotronVerifiedAtLastScan = false;
    m_verifiedQwenRepositories.clear();
    m_isQwenRuntimeVerified = false;
    m_installedAtLastScan.clear();
    m_adoptableAtLastScan.clear();
    m_hardware.reset();
    m_plan.reset();
    m_unsupportedNotice = nullptr;
    emit planChanged();
    emit inventoryChanged();
    setPhase(Phase::failed, failure);
    setProgressNote(failure.message);
    recordEvent(QStringLiteral("setup.failed"), {},
                {{QStringLiteral("step"), QStringLiteral("scan")},
                 {QStringLiteral("code"), telemetryFailureCode(error)}});
    m_reporting->reportOperationFailure(error);
    finishScan(job, false);
}

} // namespace qm
