// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>

namespace qm {

class ChildProcessRunner;

// The running helper process of a dubbing stage, if any, for the screen's
// Cancel. The lock is held only to read, set or clear the runner, never while
// a process is started, waited for or cancelled.
class DubbingProcessBox {
public:
    std::shared_ptr<ChildProcessRunner> runner() const
    {
        std::lock_guard lock(m_lock);
        return m_runner;
    }
    void set(std::shared_ptr<ChildProcessRunner> runner)
    {
        std::lock_guard lock(m_lock);
        m_runner = std::move(runner);
    }
    // Clears the box only while it still holds `runner`.
    void clear(const std::shared_ptr<ChildProcessRunner>& runner)
    {
        std::lock_guard lock(m_lock);
        if (m_runner == runner)
            m_runner.reset();
    }

private:
    mutable std::mutex m_lock;
    std::shared_ptr<ChildProcessRunner> m_runner;
};

} // namespace qm
