// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <stop_token>

namespace qm {

// Runs one short-lived child to its end on the calling worker thread, with a
// time limit read on an injectable clock, and stops it when the caller's token
// stops. A stopped child gets SIGTERM, then SIGKILL when it is still there
// `killGrace` later. The child is tied to the calling thread (it dies with it).
class WatchedChildProcess {
public:
    enum class Output {
        merged,             // standard output and standard error, in one stream
        standardOutputOnly, // standard error goes to the null device
        discarded,          // both go to the null device
    };
    enum class Limit {
        silence, // the time since the last output (or the start)
        total,   // the time since the start
    };
    struct Command {
        QString program;
        QStringList arguments;
        QProcessEnvironment environment;
        Output output = Output::merged;
        Limit limit = Limit::silence;
        Clock::Duration timeLimit = std::chrono::seconds(60);
    };
    struct Result {
        bool started = false;
        QString startError; // why the child could not be started
        int exitStatus = -1; // the exit code, or the signal that ended it
        bool signalled = false;
        bool timedOut = false;  // the time limit stopped it
        bool cancelled = false; // the token stopped it

        bool succeeded() const { return started && !signalled && !timedOut && !cancelled && exitStatus == 0; }
    };
    using OutputHandler = std::function<void(const QByteArray&)>;

    explicit WatchedChildProcess(Clock& clock = Clock::system()) : m_clock(clock) {}

    // Blocks until the child has ended. `onOutput` gets every chunk as it
    // arrives, on the calling thread.
    Result run(const Command& command, std::stop_token token, const OutputHandler& onOutput = {});

    // How often the child is looked at; the limits are checked this often.
    static constexpr std::chrono::milliseconds pollInterval{50};
    static constexpr std::chrono::seconds killGrace{5};

private:
    Clock& m_clock;
};

} // namespace qm
