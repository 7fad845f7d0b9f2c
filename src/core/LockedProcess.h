// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <sys/types.h>

class QProcess;

namespace qm {

// Shares the handle of a running child process between the task that starts it
// and the thread that may cancel it. The starter stores the handle right after
// launching the child and clears it once the child has ended; a cancel calls
// terminate(). Every step runs under one lock, so a cancel never races with the
// launch or the end of the child and never signals a handle already cleared.
// The lock is held only for these few steps, never across a wait.
class LockedProcess {
public:
    LockedProcess() = default;
    ~LockedProcess();
    LockedProcess(const LockedProcess&) = delete;
    LockedProcess& operator=(const LockedProcess&) = delete;

    // Holds a started QProcess (its child's id is taken now, on the thread that
    // owns it) or a child's process id. Replaces any handle held before.
    void setProcess(QProcess* process);
    void setPid(pid_t pid);
    // The child has ended: forget it.
    void clear();

    bool holdsProcess() const;
    QProcess* process() const;
    pid_t pid() const;

    // Asks the held child, if any, to terminate (SIGTERM, without waiting for
    // it to exit) and forgets it, so a second call signals nothing.
    void terminate();

private:
    void hold(QProcess* process, pid_t pid);
    void release();

    mutable std::mutex m_lock;
    QProcess* m_process = nullptr;
    pid_t m_pid = 0;
    int m_pidfd = -1; // pins the child so a signal can never reach a reused id
};

} // namespace qm
