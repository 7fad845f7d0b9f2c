// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/ChildCommand.h"
#include "services/media/ChildExitStatus.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>
#include <sys/types.h>

namespace qm {

class ChildProcessHandle;

// Runs one outside program to its end for a task on a worker thread. The child
// is started without a shell, with the application's environment and
// PATH=/usr/bin:/bin, with every descriptor beyond its standard streams closed
// and in a process group of its own, so that a stop reaches whatever the
// program itself started.
//
// A stop (the task's stop token, `cancel`, or a holder's ChildProcessHandle)
// sends SIGTERM to the group and, when the group is still there after the
// grace period, one SIGKILL. A stopped run returns only when the child and
// every other member of its group are gone; an unstopped run returns when the
// child has exited and leaves its output pipes to the caller.
//
// Create with `create`, call `run` once. The exit status is reported as is:
// judging it is the caller's business.
class AwaitedChildProcess : public std::enable_shared_from_this<AwaitedChildProcess> {
public:
    using StartCallback = std::function<void(const std::shared_ptr<ChildProcessHandle>&)>;
    static constexpr std::chrono::milliseconds defaultForceKillDelay{2000};

    static std::shared_ptr<AwaitedChildProcess> create(ChildCommand command,
                                                       std::chrono::milliseconds forceKillDelay
                                                       = defaultForceKillDelay);
    ~AwaitedChildProcess();
    AwaitedChildProcess(const AwaitedChildProcess&) = delete;
    AwaitedChildProcess& operator=(const AwaitedChildProcess&) = delete;

    // Launches the child and blocks until it has ended. `onStart` is called at
    // most once, right after the launch, and only while the child still runs.
    // Throws CancellationError when `token` was stopped (before the launch, in
    // which case nothing is started, or at any time until the child is gone),
    // std::system_error when the launch fails.
    ChildExitStatus run(std::stop_token token, const StartCallback& onStart = {});

    // Asks the child to stop. Any thread, any time, any number of times; before
    // the launch it is remembered and acted on right after it. Does not make
    // `run` throw: an outside stop lets it return the child's status.
    void cancel();
    bool cancellationRequested() const;

private:
    using Deadline = std::chrono::steady_clock::time_point;

    AwaitedChildProcess(ChildCommand command, std::chrono::milliseconds forceKillDelay);

    void markLaunched(pid_t pid);
    void markFinished();
    void killGroupIfDue();
    int pollTimeoutMilliseconds() const;
    bool waitForReadable(const std::vector<int>& descriptors);
    void waitForChildExit(int childDescriptor);
    void waitForGroupToEnd(pid_t group);
    void wake() const;

    const ChildCommand m_command;
    const std::chrono::milliseconds m_forceKillDelay;
    const int m_wakeDescriptor;

    mutable std::mutex m_lock;
    bool m_started = false;
    bool m_finished = false;
    bool m_cancellationRequested = false;
    bool m_killed = false;
    std::optional<pid_t> m_childPid;
    std::optional<Deadline> m_killDeadline;
};

} // namespace qm
