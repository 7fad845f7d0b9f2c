// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <sys/types.h>

namespace qm {

class ChildProcessRunner;

// What a holder (a stop button, a controller) keeps of a running child: it can
// ask the child to stop and later tell that a stop was asked, which is how a
// run stopped on purpose is told from a child that died of an outside signal.
// Holds the process only weakly; terminating after the run has ended only
// records the request.
class ChildProcessHandle {
public:
    ChildProcessHandle(std::weak_ptr<ChildProcessRunner> process, pid_t pid);

    // Asks the child's process group to stop (terminate, then a forced kill
    // after the process's grace period). Callable from any thread, any number of times.
    void terminate();
    bool stopRequested() const { return m_stopRequested.load(); }
    pid_t pid() const { return m_pid; }

private:
    std::weak_ptr<ChildProcessRunner> m_process;
    pid_t m_pid;
    std::atomic<bool> m_stopRequested{false};
};

} // namespace qm
