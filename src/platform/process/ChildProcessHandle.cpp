// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/ChildProcessHandle.h"

#include "platform/process/ChildProcessRunner.h"

namespace qm {

ChildProcessHandle::ChildProcessHandle(std::weak_ptr<ChildProcessRunner> process, pid_t pid)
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
