// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>

namespace qm {

class ChildProcessHandle;

// The child a task runs now, shared between that task and a stop from any
// thread. The task holds the runner's handle right after the launch and clears
// it once the child has ended; a stop asks the held child to stop (its whole
// group, with the runner's forced kill) and forgets it, so a second stop
// reaches nothing, and a child started later is never touched by an earlier
// stop. The lock covers only these steps, never a wait.
class HeldChildProcess {
public:
    void hold(std::shared_ptr<ChildProcessHandle> child);
    void clear();
    bool holdsChild() const;
    void terminate();

private:
    mutable std::mutex m_lock;
    std::shared_ptr<ChildProcessHandle> m_child;
};

} // namespace qm
