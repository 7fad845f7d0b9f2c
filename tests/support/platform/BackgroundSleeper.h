// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessHandle.h"
#include "platform/process/ChildProcessRunner.h"

#include <QString>

#include <future>
#include <memory>

namespace qm::test {

// A real `sleep 30` child run by the child-process runner on a thread of its
// own, so a test can hold its handle and see how it ended. A child nobody
// stopped is stopped when the sleeper goes.
class BackgroundSleeper {
public:
    BackgroundSleeper()
        : m_runner(ChildProcessRunner::create(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}))
    {
        m_result = std::async(std::launch::async, [this] {
            return m_runner->run([this](const std::shared_ptr<ChildProcessHandle>& handle) { m_started.set_value(handle); });
        });
        m_handle = m_started.get_future().get();
    }
    ~BackgroundSleeper()
    {
        m_runner->cancel();
        if (m_result.valid())
            m_result.wait();
    }
    BackgroundSleeper(const BackgroundSleeper&) = delete;
    BackgroundSleeper& operator=(const BackgroundSleeper&) = delete;

    const std::shared_ptr<ChildProcessHandle>& handle() const { return m_handle; }
    // Whether the child ended within `timeout`.
    bool endsWithin(std::chrono::milliseconds timeout) const
    {
        return m_result.wait_for(timeout) == std::future_status::ready;
    }
    // The signal that ended the child, once it has ended.
    int endingSignal() { return m_result.get().status.signalNumber(); }
    // Whether a stop reached the child through its runner.
    bool stopRequested() const { return m_runner->cancellationRequested(); }

private:
    std::shared_ptr<ChildProcessRunner> m_runner;
    std::promise<std::shared_ptr<ChildProcessHandle>> m_started;
    std::shared_ptr<ChildProcessHandle> m_handle;
    std::future<ChildProcessResult> m_result;
};

} // namespace qm::test
