// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/TimedHelperRun.h"

#include "base/CancellationError.h"
#include "services/media/ChildOutputPipe.h"
#include "services/media/ChildProcessHandle.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qm::MediaDownloader {

namespace {

// Calls `onExpiry` once when it is still armed after `limit`; disarming (or
// destroying it) wakes the waiting thread at once, so a run that ends early
// costs nothing.
class RunLimit {
public:
    RunLimit(std::chrono::milliseconds limit, std::function<void()> onExpiry)
        : m_thread([this, limit, onExpiry = std::move(onExpiry)] {
            std::unique_lock lock(m_mutex);
            if (m_disarmed.wait_for(lock, limit, [this] { return m_stop; }))
                return;
            m_fired = true;
            lock.unlock();
            onExpiry();
        })
    {
    }
    ~RunLimit() { disarm(); }
    RunLimit(const RunLimit&) = delete;
    RunLimit& operator=(const RunLimit&) = delete;

    // After this the limit can no longer fire; returns whether it did.
    bool disarm()
    {
        {
            const std::lock_guard guard(m_mutex);
            m_stop = true;
        }
        m_disarmed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_disarmed;
    bool m_stop = false;
    bool m_fired = false;
    std::thread m_thread;
};

} // namespace

TimedHelperResult runHelperWithTimeout(const QString& executable, const QStringList& arguments,
                                       const AwaitedChildProcess::StartCallback& onStart,
                                       std::chrono::milliseconds limit, std::stop_token token,
                                       qsizetype outputCap)
{
    // The pipes' reader threads count what arrives; the child exists before
    // either of them can see a byte, since it is created before it is launched,
    // and it outlives the pipes, which are declared after it.
    std::shared_ptr<AwaitedChildProcess> child;
    std::atomic<AwaitedChildProcess*> running{nullptr};
    std::atomic<qsizetype> received{0};
    std::atomic<bool> overflowed{false};
    const auto countChunk = [&](const QByteArray& chunk) {
        if (outputCap < 0 || received.fetch_add(chunk.size()) + chunk.size() <= outputCap)
            return;
        overflowed = true;
        if (AwaitedChildProcess* child = running.load())
            child->cancel();
    };
    ChildOutputPipe standardOutput(countChunk);
    ChildOutputPipe standardError(countChunk);
    child = AwaitedChildProcess::create(
        {executable, arguments, -1, standardOutput.writeDescriptor(), standardError.writeDescriptor()});
    running = child.get();
    std::shared_ptr<ChildProcessHandle> handle;
    TimedHelperResult result;
    {
        RunLimit runLimit(limit, [&child] { child->cancel(); });
        result.status = child->run(token, [&](const std::shared_ptr<ChildProcessHandle>& started) {
            handle = started;
            if (onStart)
                onStart(started);
        });
        result.timedOut = runLimit.disarm();
    }
    throwIfCancelled(token);
    result.output = standardOutput.finish();
    QByteArray errors = standardError.finish();
    result.outputOverflowed = overflowed.load();
    if (outputCap >= 0) {
        result.output.truncate(outputCap);
        errors.truncate(outputCap);
    }
    result.errorText = QString::fromUtf8(errors);
    result.stopRequested = handle && handle->stopRequested();
    return result;
}

} // namespace qm::MediaDownloader
