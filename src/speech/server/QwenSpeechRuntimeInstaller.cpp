// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechRuntimeInstaller.h"
#include "speech/SpeechObjects.h"
#include "base/RequiredCollaborator.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/ApplicationResources.h"
#include "core/ConfigurationFile.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "models/ModelDownloadCenter.h"
#include "speech/server/QwenSpeechRuntime.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/server/internal/RuntimeInstallJob.h"
#include "speech/server/internal/RuntimeVerification.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>

#include <cmath>

namespace qm {

namespace {

using internal::RuntimeInstallJob;
using Kind = QwenSpeechRuntimeInstaller::State::Kind;

// The managed interpreter's pinned digest: configuration in the application
// resources, empty unless a build pins one.
QString bundledManagedInterpreterSHA256()
{
    return readBundledConfiguration("voice-runtime-pins", QStringLiteral("Speech runtime pins"))
        .value(QStringLiteral("managedPythonSHA256"))
        .toString();
}

} // namespace

// Hands the job's reports to the main thread; reports of an install that was
// cancelled or replaced since are dropped there.
class QwenSpeechRuntimeInstaller::JobListener final : public RuntimeInstallJob::Listener {
public:
    // The generation is fixed for the listener's lifetime, so each listener speaks for one install
    // only.
    JobListener(QPointer<QwenSpeechRuntimeInstaller> installer, std::uint64_t generation)
        : m_installer(std::move(installer)), m_generation(generation)
    {
    }

    // Goes through publish, so repeating the same text emits no second signal.
    void statusChanged(const QString& text) override
    {
        onMain([text](QwenSpeechRuntimeInstaller& installer) { installer.publish({Kind::installing, text}); });
    }
    void tailChanged(const QStringList& tail) override
    {
        onMain([tail](QwenSpeechRuntimeInstaller& installer) { installer.publishTail(tail); });
    }
    void itemFractionChanged(double fraction) override
    {
        onMain([fraction](QwenSpeechRuntimeInstaller& installer) {
            installer.downloadCenter().update(QString::fromLatin1(downloadItemID), fraction, {});
        });
    }

private:
    // The job's thread only posts; the installer and its generation are looked at on the main
    // thread, where both may have changed since. If cancel() has raised the generation from 3 to
    // 4, a waiting report of install 3 does nothing.
    void onMain(std::function<void(QwenSpeechRuntimeInstaller&)> work)
    {
        postToMainThread([installer = m_installer, generation = m_generation, work = std::move(work)] {
            if (installer && installer->m_generation == generation)
                work(*installer);
        });
    }

    QPointer<QwenSpeechRuntimeInstaller> m_installer;
    std::uint64_t m_generation;
};

// Wires the installer to the real paths, settings and telemetry. The options keep a pointer to
// `downloads` and references to `telemetry`, so both must outlive the installer that uses them.
QwenSpeechRuntimeInstaller::Options QwenSpeechRuntimeInstaller::Options::live(ModelDownloadCenter& downloads,
                                                                           SpeechTelemetry& telemetry)
{
    Options options;
    options.serverExecutable = QwenSpeechRuntime::serverExecutablePath();
    options.managedInterpreter = QwenSpeechRuntime::managedInterpreterPath();
    options.managedInterpreterSHA256 = bundledManagedInterpreterSHA256();
    options.systemInterpreters = {QStringLiteral("/usr/bin/python3")};
    options.lockFile = ApplicationResources::url(QStringLiteral("requirements-voice-engine"), QStringLiteral("lock"));
    options.clock = &Clock::system();
    options.downloadCenter = &downloads;
    // A function rather than a stored value, so the setting is read when it is asked for, not when
    // the options are built.
    options.developerMode = [] { return SettingsKeys::developerMode.read(); };
    options.recordEvent = [&telemetry](const QString& name, const QMap<QString, double>& numbers,
                                       const QMap<QString, QString>& tags) {
        telemetry.record(name, SpeechTelemetry::Numbers(numbers.keyValueBegin(), numbers.keyValueEnd()),
                                         SpeechTelemetry::Tags(tags.keyValueBegin(), tags.keyValueEnd()));
    };
    options.recordEngineState = [&telemetry](const QString& engine, const QString& state,
                                             const std::optional<QString>& code) {
        telemetry.recordEngineState(engine, state, code);
    };
    return options;
}

// The clock is taken from m_options because the parameter has already been moved from. This
// requires m_options to be declared before m_clock in the class.
QwenSpeechRuntimeInstaller::QwenSpeechRuntimeInstaller(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_clock(requiredCollaborator(m_options.clock, "QwenSpeechRuntimeInstaller", "clock"))
{
}

ModelDownloadCenter& QwenSpeechRuntimeInstaller::downloadCenter() const
{
    return requiredCollaborator(m_options.downloadCenter, "QwenSpeechRuntimeInstaller", "downloadCenter");
}

QwenSpeechRuntimeInstaller::~QwenSpeechRuntimeInstaller()
{
    // Every job is told to stop before the first is joined, so they wind down side by side instead
    // of one after another.
    for (auto& job : m_jobs)
        job->stop.request_stop();
    m_jobs.clear(); // joins each thread once its child has ended
}

QwenSpeechRuntimeInstaller& QwenSpeechRuntimeInstaller::shared()
{
    return SpeechObjects::process().speechRuntimeInstaller();
}

QwenSpeechRuntimeInstaller::State QwenSpeechRuntimeInstaller::state() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

QStringList QwenSpeechRuntimeInstaller::tail() const
{
    std::lock_guard lock(m_lock);
    return m_tail;
}

bool QwenSpeechRuntimeInstaller::isVerifiedRuntime(const QString& runtimeFolder)
{
    return QwenSpeechRuntime::isVerified(runtimeFolder);
}

// An unchanged state is dropped without a signal. The signal is emitted after the lock is
// released, because a directly connected slot may call state(), which takes the same lock.
void QwenSpeechRuntimeInstaller::publish(State state)
{
    {
        std::lock_guard lock(m_lock);
        if (m_state == state)
            return;
        m_state = std::move(state);
    }
    emit stateChanged();
}

// Unlike publish, this signals every time, even when the lines are the same. The lock is again
// released first, for slots that call tail().
void QwenSpeechRuntimeInstaller::publishTail(QStringList tail)
{
    {
        std::lock_guard lock(m_lock);
        m_tail = std::move(tail);
    }
    emit tailChanged();
}

// Runs on the main thread, as m_generation and m_jobs have no lock here. It returns once the job's
// thread is started; progress and result come back through the listener and finishJob.
void QwenSpeechRuntimeInstaller::install()
{
    // A second request during an install joins the running one. After a failure or a cancellation
    // a new install may start.
    if (state().kind == Kind::installing)
        return;
    publishTail({});
    // Published before the job starts, so that a repeated call is turned away and ensureInstalled
    // finds the installing state when it begins to poll.
    publish({Kind::installing, localizedFromDefaults("Preparing the voice engine…")});

    const QString itemID = QString::fromLatin1(downloadItemID);
    const QString folder = QwenSpeechRuntime::folderOf(m_options.serverExecutable);
    // Removes an entry left under the same identifier, so the download list shows the voice engine
    // once.
    downloadCenter().removeAll(itemID);
    // The list entry may outlive the installer, so its cancel action holds a guarded pointer.
    downloadCenter().append({itemID, localizedFromDefaults("Voice engine"), std::nullopt, QString(), folder,
                                      [self = QPointer<QwenSpeechRuntimeInstaller>(this)] {
                                          if (self)
                                              self->cancel();
                                      }});

    const double startedAt = nowSeconds();
    const int packages = m_options.lockFile ? QwenSpeechRuntime::countPinnedPackages(*m_options.lockFile) : 0;
    // The tags describe the disk before the job touches it: "cached" when the managed interpreter
    // is already executable, and repair "yes" when the runtime folder already exists. Recording
    // this after startJob could catch changes made by the job itself.
    record(QStringLiteral("voice.runtime.install.started"), {{QStringLiteral("packages"), double(packages)}},
           {{QStringLiteral("python"),
             QwenSpeechRuntime::isExecutableFile(m_options.managedInterpreter) ? QStringLiteral("cached") : QStringLiteral("download")},
            {QStringLiteral("repair"), QFileInfo::exists(folder) ? QStringLiteral("yes") : QStringLiteral("no")}});
    // The new generation makes any report still on its way from an older job stale.
    startJob(++m_generation, startedAt);
}

void QwenSpeechRuntimeInstaller::startJob(std::uint64_t generation, double startedAt)
{
    pruneEndedJobs();
    // An install waits for the one before it to end, so the late clean-up of
    // a cancelled install never removes the folder of the next one.
    std::optional<std::shared_future<void>> previous;
    if (!m_jobs.empty())
        previous = m_jobs.back()->done;

    // The promise is shared with the thread, and the shared future lets both the next job and
    // pruneEndedJobs wait on the same result.
    auto job = std::make_unique<Job>();
    auto finished = std::make_shared<std::promise<void>>();
    job->done = finished->get_future().share();
    // Settings, clock and listener are copied or bound to locals, so that the thread does not
    // reach into the installer's members.
    RuntimeInstallJob::Settings settings{
        m_options.serverExecutable,
        {m_options.managedInterpreter, m_options.managedInterpreterSHA256, m_options.systemInterpreters},
        m_options.lockFile,
        m_options.developerMode};
    auto listener = std::make_shared<JobListener>(QPointer<QwenSpeechRuntimeInstaller>(this), generation);
    QPointer<QwenSpeechRuntimeInstaller> self(this);
    Clock& clock = m_clock;
    job->thread = std::jthread([=, &clock, token = job->stop.get_token()] {
        // Starts out as cancelled, so a cancellation thrown while waiting or while running needs
        // no further handling in the catch block.
        RuntimeInstallJob::Outcome outcome{RuntimeInstallJob::Outcome::Kind::cancelled};
        try {
            // Waits in slices of 50 ms instead of blocking, so a queued install that is cancelled
            // gives up without ever running.
            while (previous && previous->wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
                throwIfCancelled(token);
            outcome = RuntimeInstallJob(settings, clock, *listener).run(token);
        } catch (const CancellationError&) {
        }
        // Posted for cancelled jobs too, since finishJob records their usage event.
        postToMainThread([self, generation, startedAt, outcome] {
            if (self)
                self->finishJob(generation, startedAt, int(outcome.kind), outcome.description, outcome.telemetryCode,
                                outcome.packagesSeen, outcome.packagesTotal);
        });
        // Comes last: once the future is ready the thread has nothing left to do, so joining it in
        // pruneEndedJobs takes next to no time.
        finished->set_value();
    });
    m_jobs.push_back(std::move(job));
}

// Runs on the main thread for each job that ends while the installer exists. Only the current
// generation may touch the state and the download list; a job that was cancelled or replaced still
// records its events. `kind` carries a RuntimeInstallJob::Outcome::Kind as a number.
void QwenSpeechRuntimeInstaller::finishJob(std::uint64_t generation, double startedAt, int kind,
                                           const QString& description, const QString& code, qint64 packagesSeen,
                                           qint64 packagesTotal)
{
    using OutcomeKind = RuntimeInstallJob::Outcome::Kind;
    const bool current = generation == m_generation;
    const double seconds = secondsSince(startedAt);
    const QString engine = QStringLiteral("voice.runtime");
    if (current)
        downloadCenter().removeAll(QString::fromLatin1(downloadItemID));
    switch (OutcomeKind(kind)) {
    case OutcomeKind::alreadyVerified:
    case OutcomeKind::installed: {
        const bool reused = OutcomeKind(kind) == OutcomeKind::alreadyVerified;
        QMap<QString, double> numbers{{QStringLiteral("seconds"), seconds}};
        // A reused runtime installed no packages, so the event leaves that number out.
        if (!reused)
            numbers.insert(QStringLiteral("packages"), double(packagesTotal));
        if (current)
            publish({Kind::installed, {}});
        record(QStringLiteral("voice.runtime.install.finished"), numbers,
               {{QStringLiteral("outcome"), reused ? QStringLiteral("alreadyVerified") : QStringLiteral("installed")}});
        if (m_options.recordEngineState)
            m_options.recordEngineState(engine, QStringLiteral("ready"), std::nullopt);
        break;
    }
    // After cancel() the generation no longer matches and the state is already idle, so only the
    // event remains to be recorded. No engine state is reported, as a cancellation says nothing
    // about the runtime.
    case OutcomeKind::cancelled:
        if (current)
            publish({Kind::idle, {}});
        record(QStringLiteral("voice.runtime.install.failed"), {{QStringLiteral("seconds"), seconds}},
               {{QStringLiteral("code"), QStringLiteral("cancelled")}});
        break;
    case OutcomeKind::failed:
        if (current)
            publish({Kind::failed, description});
        record(QStringLiteral("voice.runtime.install.failed"),
               {{QStringLiteral("seconds"), seconds},
                {QStringLiteral("packagesDone"), double(packagesSeen)},
                {QStringLiteral("packages"), double(packagesTotal)}},
               {{QStringLiteral("code"), code}});
        // The code is sent twice: inside the state text, as in "failed:install.stalled", and by
        // itself.
        if (m_options.recordEngineState)
            m_options.recordEngineState(engine, QStringLiteral("failed:") + code, code);
        break;
    }
}

// Does not wait for the job: the state becomes idle at once, while the thread ends in its own time
// and reports to finishJob.
void QwenSpeechRuntimeInstaller::cancel()
{
    // Raised first, so that nothing the job has already posted can overwrite the idle state set
    // below.
    ++m_generation;
    // Stopping the last job is enough, because install() starts a new one only after the earlier
    // one has finished or been cancelled.
    if (!m_jobs.empty())
        m_jobs.back()->stop.request_stop();
    downloadCenter().removeAll(QString::fromLatin1(downloadItemID));
    publish({Kind::idle, {}});
}

// Blocks a worker thread until the install leaves the installing state. It returns no result and
// throws nothing on failure, so the caller has to read state() afterwards.
void QwenSpeechRuntimeInstaller::ensureInstalled(std::stop_token token)
{
    // On the main thread the posted install() could not run while this method waits for it, and
    // the wait would not end.
    Q_ASSERT(!isMainThread());
    auto started = std::make_shared<std::promise<void>>();
    auto startedFuture = started->get_future();
    postToMainThread([self = QPointer<QwenSpeechRuntimeInstaller>(this), started] {
        if (self)
            self->install();
        // Set even when the installer is gone, so the waiting thread is released either way.
        started->set_value();
    });
    // cancel() works on main-thread data, so it is posted; ensureInstalled returns without waiting
    // for it to take effect.
    auto cancelOnMain = [this] {
        postToMainThread([self = QPointer<QwenSpeechRuntimeInstaller>(this)] {
            if (self)
                self->cancel();
        });
    };
    // First waits until install() has run. Polling the state straight away could find the old idle
    // state and return before anything had started.
    while (startedFuture.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (token.stop_requested())
            return cancelOnMain();
    }
    while (state().kind == Kind::installing) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (token.stop_requested())
            return cancelOnMain();
    }
}

// Runs the verification on the calling thread, outside the job queue, and leaves the published
// state alone.
bool QwenSpeechRuntimeInstaller::writeVerifiedMarker(std::stop_token token)
{
    return internal::verifyRuntime(m_options.serverExecutable, m_clock, token);
}

void QwenSpeechRuntimeInstaller::record(const QString& name, const QMap<QString, double>& numbers,
                                        const QMap<QString, QString>& tags)
{
    // The recorder is optional, and calling an empty std::function would throw.
    if (m_options.recordEvent)
        m_options.recordEvent(name, numbers, tags);
}

// Meaningful only as one end of a difference, as in secondsSince; both ends must come from the
// same clock.
double QwenSpeechRuntimeInstaller::nowSeconds() const
{
    return std::chrono::duration<double>(m_clock.now().time_since_epoch()).count();
}

double QwenSpeechRuntimeInstaller::secondsSince(double startedAt) const
{
    // One decimal, halves away from zero.
    return std::round((nowSeconds() - startedAt) * 10) / 10;
}

// Stops at the first job still running, so the list keeps its starting order and erasing a job
// never waits for an unfinished install.
void QwenSpeechRuntimeInstaller::pruneEndedJobs()
{
    // Keep the last job: the next one waits for it.
    while (m_jobs.size() > 1
           && m_jobs.front()->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        m_jobs.erase(m_jobs.begin());
}

} // namespace qm
