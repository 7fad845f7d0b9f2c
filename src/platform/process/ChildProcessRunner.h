// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessOptions.h"
#include "platform/process/ChildProcessResult.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
#include <sys/types.h>

namespace qm {

class ChildProcessHandle;
namespace internal {
class ChildOutputPipe;
class GroupWarden;
}

// Runs one outside program to its end for a task on a worker thread. The child
// is started without a shell, with the application's environment and
// PATH=/usr/bin:/bin, with every descriptor beyond its standard streams closed,
// in a process group of its own (so a stop reaches whatever the program itself
// started) and tied to the launching thread by the parent-death signal (with
// the options' groupDiesWithLauncher, its whole group).
//
// A stop (the options' stop token, `cancel`, a holder's ChildProcessHandle, the
// time limit or the output cap) sends SIGTERM to the group and, when the group
// is still there after the options' grace period, one SIGKILL. A stopped run
// returns only when the child and every other member of its group are gone; an
// unstopped run returns when the child has exited, without waiting for a
// grandchild that still holds its output pipes.
//
// Create with `create`, call `run` once. The exit status is reported as is:
// judging it is the caller's business.
class ChildProcessRunner : public std::enable_shared_from_this<ChildProcessRunner> {
public:
    using StartCallback = std::function<void(const std::shared_ptr<ChildProcessHandle>&)>;

    static std::shared_ptr<ChildProcessRunner> create(QString executable, QStringList arguments,
                                                      ChildProcessOptions options = {});
    ~ChildProcessRunner();
    ChildProcessRunner(const ChildProcessRunner&) = delete;
    ChildProcessRunner& operator=(const ChildProcessRunner&) = delete;

    // Launches the child and blocks until it has ended. `onStart` is called at
    // most once, right after the launch, and only while the child still runs.
    // Throws CancellationError when the stop token was stopped (before the
    // launch, in which case nothing is started, or at any time until the child
    // is gone), std::system_error when the launch fails.
    ChildProcessResult run(const StartCallback& onStart = {});

    // Asks the child to stop. Any thread, any time, any number of times (each
    // sends another SIGTERM; the forced kill stays one, counted from the
    // first); before the launch it is remembered and acted on right after it.
    // Does not make `run` throw: an outside stop lets it return the result.
    void cancel();
    bool cancellationRequested() const;

private:
    using Deadline = std::chrono::steady_clock::time_point;

    ChildProcessRunner(QString executable, QStringList arguments, ChildProcessOptions options);

    ChildProcessOptions::ChunkCallback counted(const ChildProcessOptions::ChunkCallback& onChunk);
    pid_t launch(internal::ChildOutputPipe& standardOutput, internal::ChildOutputPipe& standardError,
                 std::optional<internal::GroupWarden>& warden);
    void superviseChild(pid_t pid, const StartCallback& onStart);
    void abandonChild(pid_t pid);
    void stopGroup();
    void stopGroupLocked();
    bool stopped() const;
    bool countOutput(qsizetype bytes);
    bool markLaunched(pid_t pid);
    void markFinished();
    void stopIfPastTimeLimit();
    void killGroupIfDue();
    int pollTimeoutMilliseconds() const;
    bool waitForReadable(const std::vector<int>& descriptors);
    void waitForChildExit(int childDescriptor);
    void waitForGroupToEnd(pid_t group);
    void wake() const;

    const QString m_executable;
    const QStringList m_arguments;
    const ChildProcessOptions m_options;
    const int m_wakeDescriptor;

    mutable std::mutex m_lock;
    bool m_started = false;
    bool m_finished = false;
    bool m_cancellationRequested = false;
    bool m_stopped = false;
    bool m_killed = false;
    bool m_timedOut = false;
    bool m_overflowed = false;
    qsizetype m_outputBytes = 0;
    std::optional<pid_t> m_childPid;
    std::optional<Deadline> m_timeLimitDeadline;
    std::optional<Deadline> m_killDeadline;
};

} // namespace qm
