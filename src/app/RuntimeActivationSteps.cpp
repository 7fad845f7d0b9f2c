/*
 * Turns each activation step into calls on optional service hooks, gated by stored settings.
 * Control enters through the performer or `runStep`, whose switch picks a hook or a helper and
 * then reports the end with `done(nullptr)`. The model preparation alone carries `done` along and
 * calls it after its remaining work. Reapplying the voice, prewarming and recording the launch are
 * handed to the main thread's queue or the thread pool, so their steps end without waiting for
 * them.
 */
#include "app/RuntimeActivationSteps.h"

#include "core/settings/SettingsKeys.h"
#include "core/QuillmarshLog.h"
#include "base/MainThread.h"
#include "platform/UserDefaults.h"

#include <QThreadPool>

namespace qm {

namespace {

template <typename Hook, typename... Args>
void callIfSet(const Hook& hook, Args&&... args)
{
    // An unset hook is passed over, so a step whose service was not supplied still completes.
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace

RuntimeActivationSteps::RuntimeActivationSteps(RuntimeActivationServices services, UserDefaults& defaults,
                                               QJsonObject bundleInfo)
    : m_services(std::move(services)), m_defaults(defaults), m_bundleInfo(std::move(bundleInfo))
{
}

UserRuntimeActivationGate::StepPerformer RuntimeActivationSteps::performer()
{
    return [this](UserRuntimeActivationStep step, UserRuntimeActivationGate::StepDone done) {
        runStep(step, std::move(done));
    };
}

void RuntimeActivationSteps::runStep(UserRuntimeActivationStep step, UserRuntimeActivationGate::StepDone done)
{
    using Step = UserRuntimeActivationStep;
    switch (step) {
    case Step::sweepTemporaryFiles: sweepTemporaryFiles(); break;
    case Step::installCrashReporter: callIfSet(m_services.installCrashReporter); break;
    case Step::activateUpdater: callIfSet(m_services.activateUpdater); break;
    case Step::startResourcePressureMonitor: callIfSet(m_services.startResourcePressureMonitor); break;
    case Step::recordLaunchTelemetry: recordLaunchTelemetry(); break;
    case Step::attachDictation: callIfSet(m_services.attachDictation); break;
    case Step::startDictation: callIfSet(m_services.startDictation); break;
    case Step::attachListening: callIfSet(m_services.attachListening); break;
    case Step::registerListeningHotkey: callIfSet(m_services.registerListeningHotkey); break;
    case Step::registerAskHotkey: registerAskHotkey(); break;
    case Step::attachLiveCaptions: callIfSet(m_services.attachLiveCaptions); break;
    case Step::registerLiveCaptionsHotkey: callIfSet(m_services.registerLiveCaptionsHotkey); break;
    case Step::installFeatureMenu: installFeatureMenu(); break;
    case Step::prepareSpeechAndBackgroundServices:
        // The one step that waits: it completes when the model preparation has returned.
        prepareSpeechAndBackgroundServices([done] { done(nullptr); });
        // Returns instead of breaking: the `done(nullptr)` below the switch would report this step
        // before the model is ready, and then a second time.
        return;
    case Step::startBrowserWatcher:
        if (SettingsKeys::trackBrowserTabs.read(m_defaults))
            callIfSet(m_services.startBrowserWatcher);
        break;
    case Step::applyVoicePreference:
        if (SettingsKeys::qwenSpeechPackEnabled.read(m_defaults) &&
            m_services.reapplyQwenVoicePreference) {
            postToMainThread(m_services.reapplyQwenVoicePreference);
        }
        break;
    case Step::prewarmFastSpeech:
        // The pool receives the hook itself, so it is tested here rather than through `callIfSet`.
        // It runs on a pool thread and must not rely on the main thread.
        if (SettingsKeys::fastSpeechEngine.read(m_defaults) && m_services.prewarmFastSpeech)
            QThreadPool::globalInstance()->start(m_services.prewarmFastSpeech);
        break;
    }
    done(nullptr);
}

void RuntimeActivationSteps::sweepTemporaryFiles()
{
    // Tested by hand because `callIfSet` drops the return value, and the count is needed for the
    // log.
    if (!m_services.sweepTemporaryFiles)
        return;
    // A maximum age of 0: at start nothing of an earlier run is still in use.
    const int removed = m_services.sweepTemporaryFiles(0.0);
    if (removed > 0)
        QuillmarshLog::app.info(QStringLiteral("Activated — swept %1 orphan temp files.").arg(removed));
}

void RuntimeActivationSteps::registerAskHotkey()
{
    if (!SettingsKeys::assistantEnabled.read(m_defaults))
        return;
    // An unset query counts as installed, so without it neither the mark nor the hotkey reload
    // happens.
    if (!m_services.isAskBarInstalled || m_services.isAskBarInstalled())
        return;
    callIfSet(m_services.markAskBarInstalled);
    callIfSet(m_services.reloadAskHotkey);
}

void RuntimeActivationSteps::installFeatureMenu()
{
    // Here an unset query counts as no menu bar, the opposite of the ask bar's check, so the
    // install hook is still called.
    if (m_services.hasMenuBar && m_services.hasMenuBar())
        return;
    callIfSet(m_services.installMenuBar);
}

QString RuntimeActivationSteps::bundleString(const QString& key) const
{
    const QJsonValue value = m_bundleInfo.value(key);
    // Only JSON strings pass: a build stored as the number 42 gives "?", not "42", and so does a
    // missing key.
    return value.isString() ? value.toString() : QStringLiteral("?");
}

void RuntimeActivationSteps::recordLaunchTelemetry()
{
    // Both settings must be on. Returning before the launch flag is touched means `firstEver`
    // marks the first launch with telemetry allowed, not the first launch of all.
    if (!SettingsKeys::betaTelemetryEnabled.read(m_defaults) ||
        !SettingsKeys::betaNoticeShown.read(m_defaults)) {
        return;
    }
    const QString launchedKey = QStringLiteral("telemetry.hasLaunchedBefore");
    // With nothing stored, `value_or(false)` makes `firstEver` true, so the event carries 1.0 and
    // "yes"; the flag is then stored, and the next launch sends 0.0 and "no".
    const bool firstEver = !m_defaults.boolean(launchedKey).value_or(false);
    if (firstEver)
        m_defaults.setBoolean(launchedKey, true);

    const QMap<QString, double> numbers{{QStringLiteral("firstEver"), firstEver ? 1.0 : 0.0}};
    const QMap<QString, QString> tags{
        {QStringLiteral("version"), bundleString(QStringLiteral("CFBundleShortVersionString"))},
        {QStringLiteral("build"), bundleString(QStringLiteral("CFBundleVersion"))},
        {QStringLiteral("firstEver"), firstEver ? QStringLiteral("yes") : QStringLiteral("no")},
    };
    if (!m_services.recordTelemetryEvent)
        return;
    // Recorded later on the main thread; the step does not wait for the write.
    auto record = m_services.recordTelemetryEvent;
    // The hook and both maps are captured by value, since the closure runs after these locals are
    // gone and must not depend on this object.
    postToMainThread([record, numbers, tags] { record(QStringLiteral("app.launch"), numbers, tags); });
}

void RuntimeActivationSteps::prepareSpeechAndBackgroundServices(std::function<void()> done)
{
    // The attach hooks run before the model is loaded and whatever the settings say; the settings
    // are tested only when the services are started.
    callIfSet(m_services.attachSourceLibrary);
    callIfSet(m_services.attachVoiceTrigger);
    callIfSet(m_services.attachWatchedFolders);
    callIfSet(m_services.attachSystemAudioCapture);
    // Without a loader there is nothing to wait for: the rest runs at once and `done` is called
    // before this method returns.
    if (!m_services.loadSpeechModel) {
        startBackgroundServicesAfterModel();
        done();
        return;
    }
    // Held weakly, because a strong copy in the callback would keep the flag alive and `expired()`
    // would never tell that this object is gone.
    std::weak_ptr<bool> alive = m_alive;
    m_services.loadSpeechModel([this, alive, done = std::move(done)] {
        // The preparation may end on another thread; the rest runs on the main thread.
        postToMainThread([this, alive, done] {
            // Tested on the main thread, where this object is used, and before any member is
            // touched. When it has expired, neither the remaining services nor `done` run.
            if (alive.expired())
                return;
            startBackgroundServicesAfterModel();
            done();
        });
    });
}

void RuntimeActivationSteps::startBackgroundServicesAfterModel()
{
    if (SettingsKeys::voiceTriggerEnabled.read(m_defaults))
        callIfSet(m_services.startVoiceTrigger);
    const QString folder = SettingsKeys::watchedFolderPath.read(m_defaults);
    // Needs both the switch and a path: an enabled watch with an empty folder setting starts
    // nothing. The phone link below depends on no setting here.
    if (SettingsKeys::watchedFolderEnabled.read(m_defaults) && !folder.isEmpty())
        callIfSet(m_services.startWatchedFolder, folder);
    callIfSet(m_services.startPhoneLink);
}

} // namespace qm
