// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/ChildProcessHandle.h"

#include "services/media/AwaitedChildProcess.h"

namespace qm {

// Passes a stop request to a process it holds only weakly; once that process is gone, terminate
// merely records the request.
ChildProcessHandle::ChildProcessHandle(std::weak_ptr<AwaitedChildProcess> process, pid_t pid)
    : m_process(std::move(process))
    , m_pid(pid)
{
}

void ChildProcessHandle::terminate()
{
    m_stopRequested.store(true);
    if (const auto process = m_process.lock())
        process->cancel();
}

} // namespace qm
