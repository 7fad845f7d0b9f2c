// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/activation/RuntimeActivationSteps.h"

#include "base/ThreadContract.h"
#include "app/activation/ActivationHost.h"
#include "core/settings/SettingsKeys.h"
#include "base/MainThread.h"
#include "core/AppContext.h"
#include "core/QuillmarshLog.h"
#include "core/roles/TemporaryFileSweeper.h"
#include "platform/UserDefaults.h"

#include <QStringList>

namespace qm {

// The roles one step calls, and the features among them this build does not have.
class RuntimeActivationSteps::Use {
public:
    explicit Use(UserRuntimeActivationStep step) : m_step(step) {}

    // The role, noting its feature when a null object stands in for it.
    template <typename Role>
    Role& operator()(const std::shared_ptr<Role>& role)
    {
        if (!role->isPartOfBuild() && !m_missing.contains(role->missingFeature()))
            m_missing.append(role->missingFeature());
        return *role;
    }

    // Completes the step, or, when it needed a missing feature, logs that and
    // ends it skipped: what it would have started is not running.
    void finish(const UserRuntimeActivationGate::StepDone& done) const
    {
        if (m_missing.isEmpty()) {
            done(nullptr);
            return;
        }
        QuillmarshLog::app.info(QStringLiteral("Not part of this build: step %1 skipped (needs %2).")
                                    .arg(rawValue(m_step), m_missing.join(QStringLiteral(", "))));
        done.skipped();
    }

private:
    UserRuntimeActivationStep m_step;
    QStringList m_missing;
};

RuntimeActivationSteps::RuntimeActivationSteps(const AppContext& context, ActivationHost& host, UserDefaults& defaults,
                                               QJsonObject bundleInfo)
    : m_context(context), m_host(host), m_defaults(defaults), m_bundleInfo(std::move(bundleInfo))
{
    QM_EXPECT_MAIN_THREAD();
}

RuntimeActivationSteps::~RuntimeActivationSteps() = default;

UserRuntimeActivationGate::StepPerformer RuntimeActivationSteps::performer()
{
    QM_EXPECT_MAIN_THREAD();
    return [this](UserRuntimeActivationStep step, UserRuntimeActivationGate::StepDone done) {
        runStep(step, std::move(done));
    };
}

void RuntimeActivationSteps::runStep(UserRuntimeActivationStep step, UserRuntimeActivationGate::StepDone done)
{
    QM_EXPECT_MAIN_THREAD();
    auto use = std::make_shared<Use>(step);
    if (step == UserRuntimeActivationStep::sweepTemporaryFiles) {
        sweepTemporaryFiles(use, std::move(done));
        return;
    }
    if (step == UserRuntimeActivationStep::prepareSpeechAndBackgroundServices) {
        // The one step that waits: it ends when the model preparation has returned.
        prepareSpeechAndBackgroundServices(use, [use, done] { use->finish(done); });
        return;
    }
    runImmediateStep(step, *use);
    use->finish(done);
}

void RuntimeActivationSteps::runImmediateStep(UserRuntimeActivationStep step, Use& use)
{
    using Step = UserRuntimeActivationStep;
    const AppContext& c = m_context;
    switch (step) {
    case Step::sweepTemporaryFiles: break;
    case Step::installCrashReporter: use(c.crashReporting).install(); break;
    case Step::activateUpdater: m_host.activateUpdater(); break;
    case Step::startResourcePressureMonitor: use(c.pressureMonitor).start(); break;
    case Step::recordLaunchTelemetry: recordLaunchTelemetry(use); break;
    case Step::attachDictation: use(c.dictation).attach(); break;
    case Step::startDictation: use(c.dictation).start(); break;
    case Step::attachListening: use(c.listening).attach(); break;
    case Step::registerListeningHotkey: use(c.listening).registerHotkey(); break;
    case Step::registerAskHotkey: registerAskHotkey(use); break;
    case Step::attachLiveCaptions: use(c.liveCaptions).attach(); break;
    case Step::registerLiveCaptionsHotkey: use(c.liveCaptions).registerHotkey(); break;
    case Step::installFeatureMenu:
        if (!m_host.hasMenuBar())
            m_host.installMenuBar();
        break;
    case Step::prepareSpeechAndBackgroundServices: break;
    case Step::startBrowserWatcher:
        if (SettingsKeys::trackBrowserTabs.read(m_defaults))
            use(c.sources).startBrowserWatcher();
        break;
    case Step::applyVoicePreference:
        if (SettingsKeys::qwenSpeechPackEnabled.read(m_defaults)) {
            use(c.voice);
            // Run later on the main thread; nobody waits for it.
            postToMainThread([voice = c.voice] { voice->reapplyPreference(); });
        }
        break;
    case Step::prewarmFastSpeech:
        if (SettingsKeys::fastSpeechEngine.read(m_defaults)) {
            use(c.fastSpeech);
            m_prewarm.start([engine = c.fastSpeech](std::stop_token) { engine->prewarm(); });
        }
        break;
    }
}

// Activation may come long into the run (first-run setup completes when the
// user finishes it), when this run's downloads and recordings, which no lock
// names, lie in the temporary folder: only what was last modified before the
// run began goes, besides owned folders whose owner has ended. The step ends
// when the sweep has, back on the main thread.
void RuntimeActivationSteps::sweepTemporaryFiles(const std::shared_ptr<Use>& use,
                                                 UserRuntimeActivationGate::StepDone done)
{
    std::shared_ptr<TemporaryFileSweeper> sweeper = m_context.temporaryFiles;
    (*use)(sweeper);
    m_sweep.start([sweeper = std::move(sweeper), runStart = m_runStart, use, done = std::move(done)](std::stop_token) {
        // The run's age when the walk begins, and a second more: file times
        // lag the clock by a tick, and what the last second before the run
        // touched is the start sweep's.
        const double runAge = double(runStart.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0 + 1.0;
        const int removed = sweeper->sweep(runAge);
        if (removed > 0)
            QuillmarshLog::app.info(QStringLiteral("Activated — swept %1 orphan temp files.").arg(removed));
        postToMainThread([use, done] { use->finish(done); });
    });
}

void RuntimeActivationSteps::registerAskHotkey(Use& use)
{
    if (!SettingsKeys::assistantEnabled.read(m_defaults))
        return;
    AskBarControl& askBar = use(m_context.askBar);
    if (askBar.isInstalled())
        return;
    askBar.setInstalled(true);
    askBar.reloadHotkey();
}

QString RuntimeActivationSteps::bundleString(const QString& key) const
{
    const QJsonValue value = m_bundleInfo.value(key);
    return value.isString() ? value.toString() : QStringLiteral("?");
}

void RuntimeActivationSteps::recordLaunchTelemetry()
{
    QM_EXPECT_MAIN_THREAD();
    Use use(UserRuntimeActivationStep::recordLaunchTelemetry);
    recordLaunchTelemetry(use);
}

void RuntimeActivationSteps::recordLaunchTelemetry(Use& use)
{
    if (!SettingsKeys::betaTelemetryEnabled.read(m_defaults) ||
        !SettingsKeys::betaNoticeShown.read(m_defaults)) {
        return;
    }
    const QString launchedKey = QStringLiteral("telemetry.hasLaunchedBefore");
    const bool firstEver = !m_defaults.boolean(launchedKey).value_or(false);
    if (firstEver)
        m_defaults.setBoolean(launchedKey, true);

    const QMap<QString, double> numbers{{QStringLiteral("firstEver"), firstEver ? 1.0 : 0.0}};
    const QMap<QString, QString> tags{
        {QStringLiteral("version"), bundleString(QStringLiteral("CFBundleShortVersionString"))},
        {QStringLiteral("build"), bundleString(QStringLiteral("CFBundleVersion"))},
        {QStringLiteral("firstEver"), firstEver ? QStringLiteral("yes") : QStringLiteral("no")},
    };
    use(m_context.productHealth);
    // Recorded later on the main thread; the step does not wait for the write.
    postToMainThread([health = m_context.productHealth, numbers, tags] {
        health->recordTelemetryEvent(QStringLiteral("app.launch"), numbers, tags);
    });
}

void RuntimeActivationSteps::prepareSpeechAndBackgroundServices(const std::shared_ptr<Use>& use,
                                                                std::function<void()> done)
{
    const AppContext& c = m_context;
    (*use)(c.sources).attachLibrary();
    (*use)(c.voiceTrigger).attach();
    (*use)(c.sources).attachWatchedFolders();
    (*use)(c.systemAudio).attach();
    std::weak_ptr<bool> alive = m_alive;
    (*use)(c.transcription).prepareSpeechModel([this, alive, use, done = std::move(done)] {
        // The preparation may end on another thread; the rest runs on the main thread.
        postToMainThread([this, alive, use, done] {
            if (alive.expired())
                return;
            startBackgroundServicesAfterModel(*use);
            done();
        });
    });
}

void RuntimeActivationSteps::startBackgroundServicesAfterModel(Use& use)
{
    if (SettingsKeys::voiceTriggerEnabled.read(m_defaults))
        use(m_context.voiceTrigger).start();
    const QString folder = SettingsKeys::watchedFolderPath.read(m_defaults);
    if (SettingsKeys::watchedFolderEnabled.read(m_defaults) && !folder.isEmpty())
        use(m_context.sources).startWatchedFolder(folder);
    use(m_context.phoneLink).start();
}

} // namespace qm
