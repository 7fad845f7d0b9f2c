// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's state, the install entry, keeping the current settings and
// the failure state. Scans, queries, progress and the run live in their own files.
#include "models/adaptive/AdaptiveSetupController.h"

#include "base/Clock.h"
#include "base/MainThread.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/settings/AppSettings.h"
#include "models/ModelDownloadCenter.h"
#include "models/adaptive/AdaptiveEngineVerification.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/AdaptiveSetupDependencies.h"
#include "models/adaptive/AdaptiveSetupReporting.h"
#include "models/adaptive/TelemetryFailureCode.h"
#include "models/adaptive/internal/AdaptiveInstallRun.h"
#include "models/adaptive/internal/AdaptiveSetupJobs.h"

#include <QCoreApplication>

#include <atomic>

namespace qm {

namespace {

std::atomic<AdaptiveSetupController*> sharedController{nullptr};

// The scan, the install run and the runtime poll may run at once, and a
// cancelled scan may still be winding down.
constexpr int ownWorkerThreads = 4;

// The phase's case name, for the log.
QString phaseName(AdaptiveSetupController::Phase phase)
{
    switch (phase) {
    case AdaptiveSetupController::Phase::idle: return QStringLiteral("idle");
    case AdaptiveSetupController::Phase::scanning: return QStringLiteral("scanning");
    case AdaptiveSetupController::Phase::ready: return QStringLiteral("ready");
    case AdaptiveSetupController::Phase::installing: return QStringLiteral("installing");
    case AdaptiveSetupController::Phase::installed: return QStringLiteral("installed");
    case AdaptiveSetupController::Phase::failed: return QStringLiteral("failed");
    }
    return {};
}

// The preference values of the Whisper models the last scan verified, sorted.
QStringList installedWhisperModels(const AdaptiveModelIDs& installed)
{
    QStringList values;
    for (const AdaptiveModelID id : installed) {
        const AdaptiveModelSpec& spec = AdaptiveModelSpec::spec(id);
        if (spec.role == AdaptiveModelRole::speechRecognition && spec.runtime == AdaptiveModelRuntime::coreMLWhisper)
            values.append(spec.preferenceValue);
    }
    values.sort();
    return values;
}

// Moves each of `unavailable` to what the last scan verified, as the user's
// own choice: speech to the system engine, else to a Whisper model or GigaAM
// on disk; the assistant off; the voice to the system voice. Speech with
// nothing on disk stays as it is.
void keepOnlyVerifiedEngines(AppSettings& settings, const AdaptiveModelRoles& unavailable,
                             const AdaptiveModelIDs& installed)
{
    if (unavailable.contains(AdaptiveModelRole::speechRecognition)) {
        const QStringList whisper = installedWhisperModels(installed);
        QString engine;
        if (installed.contains(AdaptiveModelID::systemSpeech))
            engine = QStringLiteral("appleSpeech");
        else if (!whisper.isEmpty())
            engine = whisper.first();
        else if (installed.contains(AdaptiveModelID::gigaAMV3))
            engine = QStringLiteral("gigaamV3");
        if (!engine.isEmpty())
            settings.applyManualModelChoice(engine, AdaptiveModelRole::speechRecognition);
    }
    if (unavailable.contains(AdaptiveModelRole::languageModel))
        settings.setAssistantEnabled(false);
    if (unavailable.contains(AdaptiveModelRole::textToSpeech))
        settings.applyManualModelChoice(QStringLiteral("system"), AdaptiveModelRole::textToSpeech);
}

} // namespace

AdaptiveSetupController::AdaptiveSetupController(AppSettings& settings,
                                                 std::shared_ptr<AdaptiveSetupDependencies> dependencies,
                                                 std::shared_ptr<AdaptiveSetupReporting> reporting, QObject* parent)
    : AdaptiveSetupController(settings, std::move(dependencies), std::move(reporting), Options{}, parent)
{
}

AdaptiveSetupController::AdaptiveSetupController(AppSettings& settings,
                                                 std::shared_ptr<AdaptiveSetupDependencies> dependencies,
                                                 std::shared_ptr<AdaptiveSetupReporting> reporting, Options options,
                                                 QObject* parent)
    : AdaptiveSetupControl(parent), m_settings(settings), m_dependencies(std::move(dependencies)),
      m_reporting(reporting ? std::move(reporting) : std::make_shared<NullAdaptiveSetupReporting>()),
      m_options(std::move(options))
{
    if (m_options.workers) {
        m_work = m_options.workers;
    } else {
        m_ownWork = std::make_unique<WorkPool>(ownWorkerThreads);
        m_work = m_ownWork.get();
    }
    if (!m_options.clock)
        m_options.clock = &Clock::system();
    // The role's one notification: every published value changes under one of these.
    for (const auto notification : {&AdaptiveSetupController::phaseChanged, &AdaptiveSetupController::progressChanged,
                                    &AdaptiveSetupController::inventoryChanged, &AdaptiveSetupController::planChanged})
        connect(this, notification, this, &AdaptiveSetupControl::changed);
    // Quitting stops the scan and the install the usual way (the install
    // pauses and puts the settings back) while the event loop still runs.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            cancelInstall();
            if (m_runningScan)
                m_runningScan->stop.request_stop();
            stopWorkersAndWait();
        });
    }
}

// Workers are never waited for without serving the main thread: a run may be
// waiting for it, which is busy destroying this object. They are told to
// stop, their next hop to the main thread finds the controller gone and ends,
// and the destructor pumps events until they have: for a bounded time over a
// pool that outlives the controller (its workers hold what they touch), and
// until the last has over the controller's own pool, whose drain follows.
// Quitting during an install is a cancellation, so the settings the run wrote
// go back.
AdaptiveSetupController::~AdaptiveSetupController()
{
    m_isBeingDestroyed = true;
    if (const std::shared_ptr<ScanJob> scan = m_runningScan) {
        scan->stop.request_stop();
        finishScan(*scan, false); // its result can no longer be applied
    }
    stopWorkersAndWait(!m_ownWork);
    // After the wait, so that nothing a stopping step still writes stays.
    if (m_installTask && m_installTask->settingsBefore)
        m_settings.restoreAdaptiveSettingsState(*m_installTask->settingsBefore);
    AdaptiveSetupController* self = this;
    sharedController.compare_exchange_strong(self, nullptr);
}

AdaptiveSetupController* AdaptiveSetupController::shared()
{
    return sharedController.load();
}

void AdaptiveSetupController::setShared(AdaptiveSetupController* controller)
{
    sharedController.store(controller);
}

QString AdaptiveSetupController::failureMessage() const
{
    return failure().message;
}

CausedFailure AdaptiveSetupController::failure() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_phase == Phase::failed ? m_failure : CausedFailure{};
}

void AdaptiveSetupController::setPhase(Phase phase, const CausedFailure& failure)
{
    const CausedFailure kept = phase == Phase::failed ? failure : CausedFailure{};
    if (m_phase == phase && m_failure == kept)
        return;
    m_phase = phase;
    m_failure = kept;
    QuillmarshLog::app.info(QStringLiteral("Adaptive setup phase: %1").arg(phaseName(phase)));
    emit phaseChanged();
    emit inventoryChanged(); // the readiness queries read the phase
}

void AdaptiveSetupController::setProgress(double fraction, NoteText note)
{
    const bool same = m_progressFraction == fraction && (note ? note() : QString()) == progressNote();
    m_progressFraction = fraction;
    m_progressNote = std::move(note);
    if (!same)
        emit progressChanged();
}

void AdaptiveSetupController::setProgress(double fraction, const QString& note)
{
    setProgress(fraction, note.isEmpty() ? NoteText() : NoteText([note] { return note; }));
}

void AdaptiveSetupController::setProgressNote(NoteText note)
{
    setProgress(m_progressFraction, std::move(note));
}

void AdaptiveSetupController::setProgressNote(const QString& note)
{
    setProgress(m_progressFraction, note);
}

void AdaptiveSetupController::recordEvent(const QString& name, const QMap<QString, double>& numbers,
                                          const QMap<QString, QString>& tags)
{
    m_reporting->recordEvent(name, numbers, tags);
}

void AdaptiveSetupController::recordEngineStatus(const QString& engine, const QString& status,
                                                 const std::optional<QString>& code)
{
    QM_EXPECT_MAIN_THREAD();
    const auto known = m_engineStatuses.constFind(engine);
    if (known != m_engineStatuses.constEnd() && *known == status)
        return;
    m_engineStatuses.insert(engine, status);
    QMap<QString, QString> tags{{QStringLiteral("engine"), engine}};
    if (code)
        tags.insert(QStringLiteral("code"), *code);
    recordEvent(code ? QStringLiteral("engine.failed") : QStringLiteral("engine.ready"), {}, tags);
}

void AdaptiveSetupController::recordEngineFailure(const QString& engine, const std::exception_ptr& error)
{
    const QString code = telemetryFailureCode(error);
    QPointer<AdaptiveSetupController> self(this);
    postToMainThread([self, engine, code] {
        if (AdaptiveSetupController* controller = alive(self))
            controller->recordEngineStatus(engine, QStringLiteral("failed:") + code, code);
    });
}

void AdaptiveSetupController::fail(const CausedFailure& failure)
{
    QM_EXPECT_MAIN_THREAD();
    // The phase line alone says nothing of why; the message is the cause.
    QuillmarshLog::app.error(QStringLiteral("Adaptive setup failed at step %1: %2").arg(m_reportedStep, failure.message));
    stopStepObservation();
    m_currentEngineReadiness.reset();
    setPhase(Phase::failed, failure);
    setProgress(0, failure.message);
}

AdaptiveCurrentSettingsReadiness AdaptiveSetupController::refreshEngineReadiness()
{
    QM_EXPECT_MAIN_THREAD();
    const AdaptiveCurrentEngineSelection selection = m_settings.currentEngineSelection();
    const AdaptiveLocalEngineVerification verification =
        scanEngineVerification(selection, m_installedAtLastScan, m_isNemotronVerifiedAtLastScan,
                               m_verifiedQwenRepositories, m_isQwenRuntimeVerified);
    m_currentEngineReadiness = AppSettings::adaptiveReadiness(selection, verification);
    emit inventoryChanged();
    return *m_currentEngineReadiness;
}

void AdaptiveSetupController::grantInstallConsent(bool preserveManualRoles)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_installTask || m_phase == Phase::installing)
        return;
    m_hasExplicitInstallConsent = true;
    m_preserveManualRolesOnNextInstall = preserveManualRoles;
    setPhase(Phase::ready);
}

// The run is stored before this returns, so a second call in the same turn of
// the event loop finds it and starts nothing. The run reaches `installing`
// only some hops later: until then the stored run alone keeps scans and the
// other entries out. A running scan keeps the install out likewise.
void AdaptiveSetupController::install()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_installTask || m_runningScan || m_phase == Phase::installing)
        return;
    m_installTask = std::make_shared<InstallTask>();
    m_skippedAtLastInstall.clear();
    AdaptiveInstallRun::start(*this, m_installTask->stop.get_token());
}

void AdaptiveSetupController::cancelInstall()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_installTask)
        m_installTask->stop.request_stop();
}

void AdaptiveSetupController::installEnded()
{
    m_installTask.reset();
    emit installFinished();
}

// Keeping always ends the first run with what this computer has: a role whose
// chosen model is not on disk (a download declined or failed) goes back to
// what the last scan verified, and the assistant waits until its model is
// downloaded. It fails only before a verified scan, when nothing on this
// computer can recognise speech, or when the profile cannot be stored.
void AdaptiveSetupController::keepCurrentSettings()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_installTask || m_phase == Phase::installing)
        return;
    m_hasExplicitInstallConsent = false;
    const QString profileChanged =
        localized(QStringLiteral("The hardware profile changed. Rescan before keeping these settings."));
    if (!m_hasVerifiedInventory || !m_plan)
        return fail({profileChanged, std::nullopt});

    const AdaptiveSetupPlan plan = *m_plan;
    const auto currentReadiness = [this] {
        const AdaptiveCurrentEngineSelection selection = m_settings.currentEngineSelection();
        return AppSettings::adaptiveReadiness(
            selection, scanEngineVerification(selection, m_installedAtLastScan, m_isNemotronVerifiedAtLastScan,
                                              m_verifiedQwenRepositories, m_isQwenRuntimeVerified));
    };
    const auto declined = [&](const char* outcome) {
        recordEvent(QStringLiteral("setup.declined"), {{QStringLiteral("quotedBytes"), double(pendingDownloadTotal())}},
                    {{QStringLiteral("how"), QStringLiteral("keepCurrent")},
                     {QStringLiteral("outcome"), QString::fromLatin1(outcome)},
                     {QStringLiteral("tier"), rawValue(plan.tier)}});
    };

    const AdaptiveSetupSettingsState captured = m_settings.captureAdaptiveSettingsState();
    const AdaptiveCurrentSettingsReadiness chosen = currentReadiness();
    const bool fellBack = !chosen.unavailableRoles.empty();
    if (fellBack)
        keepOnlyVerifiedEngines(m_settings, chosen.unavailableRoles, m_installedAtLastScan);
    const AdaptiveCurrentSettingsReadiness readiness = currentReadiness();
    if (!readiness.unavailableRoles.empty()) {
        m_settings.restoreAdaptiveSettingsState(captured);
        fail({readiness.messages.join(u' '), std::nullopt});
        return declined("blocked");
    }

    m_settings.syncPreferredModelsFromEngines();
    m_settings.applyAdaptivePlan(plan.settings());
    if (!m_settings.markAdaptiveInstallCompleted(plan.settings())) {
        m_settings.restoreAdaptiveSettingsState(captured);
        return fail({profileChanged, std::nullopt});
    }
    m_currentEngineReadiness = readiness;
    setPhase(Phase::installed);
    if (fellBack) {
        setProgress(1.0, [] {
            return localized(QStringLiteral("Your verified local model choices were preserved. What is not "
                                            "downloaded yet stays off until you add it in Models & Quality."));
        });
    } else {
        setProgress(1.0, [] { return localized(QStringLiteral("Your verified local model choices were preserved.")); });
    }
    emit inventoryChanged();
    declined("kept");
}

} // namespace qm
