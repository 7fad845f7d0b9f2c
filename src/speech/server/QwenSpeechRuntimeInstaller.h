// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace qm {

class ModelDownloadCenter;
class SpeechTelemetry;

// Installs the optional voice runtime: a Python virtual environment filled by
// pip from the hashed package list in the application package, proven by an
// import of the server module and marked as verified. One install at a time;
// its steps run as child processes on a worker thread, and the published
// state, the last output lines and one download-centre item follow them on
// the main thread. The state starts `idle` on every launch: whether a runtime
// is present is `isVerifiedRuntime`, never the state.
class QwenSpeechRuntimeInstaller final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString statusText READ statusText NOTIFY stateChanged)

public:
    struct State {
        enum class Kind { idle, installing, failed, installed };
        Kind kind = Kind::idle;
        QString text; // installing: the status line; failed: the failure message

        bool operator==(const State&) const = default;
    };

    // What the installer reaches outside itself; `live` gives the real ones.
    struct Options {
        QString serverExecutable;
        QString managedInterpreter;
        QString managedInterpreterSHA256; // configuration; empty: the managed interpreter is never used
        QStringList systemInterpreters;
        std::optional<QString> lockFile; // the package's "requirements-voice-engine.lock", when it carries one
        Clock* clock = nullptr;
        ModelDownloadCenter* downloadCenter = nullptr;
        std::function<bool()> developerMode;
        // Usage events and engine states, recorded on the main thread.
        std::function<void(const QString& name, const QMap<QString, double>& numbers,
                           const QMap<QString, QString>& tags)>
            recordEvent;
        std::function<void(const QString& engine, const QString& state, const std::optional<QString>& code)>
            recordEngineState;

        // The application's paths and pins, the system clock, and `downloads`
        // and `telemetry` for the download item and the usage events.
        static Options live(ModelDownloadCenter& downloads, SpeechTelemetry& telemetry);
    };

    static constexpr const char* downloadItemID = "voice-runtime";

    explicit QwenSpeechRuntimeInstaller(Options options, QObject* parent = nullptr);
    // Stops a running install and waits for its child to end.
    ~QwenSpeechRuntimeInstaller() override;

    // The installer the speech area's composition root made.
    static QwenSpeechRuntimeInstaller& shared();

    // Any thread.
    State state() const;
    QString statusText() const { return state().text; }
    QStringList tail() const;

    // Main thread. Starts an install unless one runs; returns at once.
    void install();
    // Main thread. Stops the running install and publishes `idle` at once; the
    // install removes the runtime folder once its child has ended.
    void cancel();
    // A worker thread: starts an install and returns once it has ended; a stop
    // cancels it.
    void ensureInstalled(std::stop_token token);
    // A worker thread: true when the runtime was already verified or its import
    // check passes now and the marker could be written.
    bool writeVerifiedMarker(std::stop_token token = {});

    static bool isVerifiedRuntime(const QString& runtimeFolder);

signals:
    void stateChanged();
    void tailChanged();

private:
    ModelDownloadCenter& downloadCenter() const;

    class JobListener;
    struct Job {
        std::stop_source stop;
        std::shared_future<void> done;
        std::jthread thread;
    };

    void publish(State state);
    void publishTail(QStringList tail);
    void startJob(std::uint64_t generation, double startedAt);
    void finishJob(std::uint64_t generation, double startedAt, int kind, const QString& description,
                   const QString& code, qint64 packagesSeen, qint64 packagesTotal);
    void record(const QString& name, const QMap<QString, double>& numbers, const QMap<QString, QString>& tags);
    double nowSeconds() const;
    double secondsSince(double startedAt) const;
    void pruneEndedJobs();

    Options m_options;
    Clock& m_clock;
    mutable std::mutex m_lock; // state and tail, read from any thread
    State m_state;
    QStringList m_tail;
    std::uint64_t m_generation = 0; // main thread: every install and cancel moves it on
    std::vector<std::unique_ptr<Job>> m_jobs;
};

} // namespace qm
