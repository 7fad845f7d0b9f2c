// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "speech/server/internal/PipProgress.h"
#include "speech/server/internal/PythonInterpreterFinder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm::internal {

// One install of the voice runtime, run to its end on a worker thread: the
// reuse check, the interpreter, the virtual environment, pip from the hashed
// package list (wheels only, every hash checked, no dependency resolution) and
// the final import check. Whatever fails or is cancelled, the runtime folder is
// removed before `run` returns.
class RuntimeInstallJob {
public:
    struct Settings {
        QString serverExecutable;
        PythonInterpreterFinder::Candidates interpreters;
        std::optional<QString> lockFile; // none: the package carries no list
        std::function<bool()> developerMode;
    };
    // What the job reports while it runs; called on the job's thread.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void statusChanged(const QString& text) = 0;
        virtual void tailChanged(const QStringList& tail) = 0;
        virtual void itemFractionChanged(double fraction) = 0;
    };
    struct Outcome {
        enum class Kind { alreadyVerified, installed, cancelled, failed };
        Kind kind = Kind::failed;
        QString description;   // failed: the message to show
        QString telemetryCode; // failed: the short code of the usage event
        qint64 packagesSeen = 0;
        qint64 packagesTotal = 0;
    };

    RuntimeInstallJob(Settings settings, Clock& clock, Listener& listener);

    Outcome run(std::stop_token token);

    static constexpr std::chrono::seconds environmentStepLimit{120};
    static constexpr std::chrono::seconds pipStepLimit{600};
    static constexpr int tailLimit = 40;

private:
    Outcome install(std::stop_token token);
    void createEnvironment(const QString& folder, std::stop_token token);
    void installPackages(const QString& folder, std::stop_token token);
    void runStep(const QString& program, const QStringList& arguments, const QString& note,
                 Clock::Duration silenceLimit, std::stop_token token);
    void consumeLine(const QString& line);
    bool tailMentions(const QString& text) const;
    Outcome failure(const QString& description, const QString& code) const;

    Settings m_settings;
    Clock& m_clock;
    Listener& m_listener;
    PipProgress m_progress;
    QStringList m_tail;
};

} // namespace qm::internal
