// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/HeldChildProcess.h"

#include "platform/process/ChildProcessHandle.h"

namespace qm {

void HeldChildProcess::hold(std::shared_ptr<ChildProcessHandle> child)
{
    const std::lock_guard guard(m_lock);
    m_child = std::move(child);
}

void HeldChildProcess::clear()
{
    const std::lock_guard guard(m_lock);
    m_child.reset();
}

bool HeldChildProcess::holdsChild() const
{
    const std::lock_guard guard(m_lock);
    return m_child != nullptr;
}

// The handle is taken out under the lock and asked outside it: its stop takes
// the runner's own lock, which must never nest inside this one.
void HeldChildProcess::terminate()
{
    std::shared_ptr<ChildProcessHandle> child;
    {
        const std::lock_guard guard(m_lock);
        child = std::move(m_child);
    }
    if (child)
        child->terminate();
}

} // namespace qm
