// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/AwaitedChildProcess.h"

#include "base/CancellationError.h"
#include "services/media/ChildProcessHandle.h"
#include "services/media/internal/ChildLaunch.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace qm {
namespace {

// A pidfd of the launched child. The child stays unreaped until the run is
// over, so its process id (and with it the group id) cannot be reused while
// signals may still be sent to it.
class ChildDescriptor {
public:
    explicit ChildDescriptor(pid_t pid)
        : m_descriptor(internal::openProcessDescriptor(pid))
    {
        if (m_descriptor < 0)
            throw std::system_error(errno, std::generic_category(), "pidfd_open");
    }
    ~ChildDescriptor() { ::close(m_descriptor); }
    ChildDescriptor(const ChildDescriptor&) = delete;
    ChildDescriptor& operator=(const ChildDescriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

bool hasExited(int childDescriptor)
{
    pollfd entry{childDescriptor, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

ChildExitStatus reap(int childDescriptor)
{
    siginfo_t info{};
    while (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(childDescriptor), &info, WEXITED) < 0) {
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "waitid");
    }
    if (info.si_code == CLD_EXITED)
        return {ChildExitStatus::Kind::Exited, info.si_status};
    return {ChildExitStatus::Kind::Signaled, info.si_status};
}

} // namespace

std::shared_ptr<AwaitedChildProcess> AwaitedChildProcess::create(ChildCommand command,
                                                                 std::chrono::milliseconds forceKillDelay)
{
    return std::shared_ptr<AwaitedChildProcess>(new AwaitedChildProcess(std::move(command), forceKillDelay));
}

AwaitedChildProcess::AwaitedChildProcess(ChildCommand command, std::chrono::milliseconds forceKillDelay)
    : m_command(std::move(command))
    , m_forceKillDelay(forceKillDelay)
    , m_wakeDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wakeDescriptor < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

AwaitedChildProcess::~AwaitedChildProcess()
{
    ::close(m_wakeDescriptor);
}

ChildExitStatus AwaitedChildProcess::run(std::stop_token token, const StartCallback& onStart)
{
    throwIfCancelled(token);
    // Registered before the launch: a stop that arrives while the child is
    // being started is recorded and acted on right after it.
    const std::stop_callback stopOnCancel(token, [this] { cancel(); });

    pid_t pid = 0;
    try {
        pid = internal::launchChild(m_command);
    } catch (...) {
        markFinished();
        throw;
    }
    const ChildDescriptor child(pid);
    markLaunched(pid);
    const bool stopAskedBeforeLaunch = cancellationRequested();
    if (onStart && !hasExited(child.get()))
        onStart(std::make_shared<ChildProcessHandle>(weak_from_this(), pid));
    if (stopAskedBeforeLaunch)
        cancel();

    waitForChildExit(child.get());
    if (cancellationRequested())
        waitForGroupToEnd(pid);
    markFinished();
    const ChildExitStatus status = reap(child.get());
    throwIfCancelled(token);
    return status;
}

void AwaitedChildProcess::cancel()
{
    {
        const std::lock_guard guard(m_lock);
        m_cancellationRequested = true;
        if (!m_started || m_finished || !m_childPid)
            return;
        // Sent under the lock: the child is reaped only after `finished` is set
        // under the same lock, so the group id still names our child's group.
        ::kill(-*m_childPid, SIGTERM);
        if (!m_killDeadline)
            m_killDeadline = std::chrono::steady_clock::now() + m_forceKillDelay;
    }
    wake();
}

bool AwaitedChildProcess::cancellationRequested() const
{
    const std::lock_guard guard(m_lock);
    return m_cancellationRequested;
}

void AwaitedChildProcess::markLaunched(pid_t pid)
{
    const std::lock_guard guard(m_lock);
    m_started = true;
    m_childPid = pid;
}

void AwaitedChildProcess::markFinished()
{
    const std::lock_guard guard(m_lock);
    m_finished = true;
}

void AwaitedChildProcess::killGroupIfDue()
{
    const std::lock_guard guard(m_lock);
    if (!m_killDeadline || m_killed || m_finished || !m_childPid)
        return;
    if (std::chrono::steady_clock::now() < *m_killDeadline)
        return;
    m_killed = true;
    ::kill(-*m_childPid, SIGKILL);
}

int AwaitedChildProcess::pollTimeoutMilliseconds() const
{
    const std::lock_guard guard(m_lock);
    if (!m_killDeadline || m_killed)
        return -1;
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(*m_killDeadline
                                                                        - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(remaining.count(), 0));
}

// Sleeps until one of `descriptors` is readable, a `cancel` wakes it, or the
// forced kill falls due (which it then carries out). True when a descriptor
// became readable.
bool AwaitedChildProcess::waitForReadable(const std::vector<int>& descriptors)
{
    std::vector<pollfd> entries;
    for (const int descriptor : descriptors)
        entries.push_back({descriptor, POLLIN, 0});
    entries.push_back({m_wakeDescriptor, POLLIN, 0});
    const int ready = ::poll(entries.data(), entries.size(), pollTimeoutMilliseconds());
    if (ready < 0 && errno != EINTR)
        throw std::system_error(errno, std::generic_category(), "poll");
    if (entries.back().revents != 0) {
        eventfd_t ignored = 0;
        eventfd_read(m_wakeDescriptor, &ignored);
    }
    killGroupIfDue();
    for (std::size_t index = 0; index + 1 < entries.size(); ++index) {
        if (entries[index].revents != 0)
            return true;
    }
    return false;
}

void AwaitedChildProcess::waitForChildExit(int childDescriptor)
{
    while (!waitForReadable({childDescriptor})) {
    }
}

// After a stop, whatever the child started in its group must not outlive it:
// wait for each remaining member's exit (the forced kill reaches them too).
void AwaitedChildProcess::waitForGroupToEnd(pid_t group)
{
    for (;;) {
        std::vector<int> descriptors;
        for (const pid_t member : internal::processGroupMembers(group, group)) {
            const int descriptor = internal::openProcessDescriptor(member);
            if (descriptor >= 0)
                descriptors.push_back(descriptor);
        }
        if (descriptors.empty())
            return;
        waitForReadable(descriptors);
        for (const int descriptor : descriptors)
            ::close(descriptor);
    }
}

void AwaitedChildProcess::wake() const
{
    eventfd_write(m_wakeDescriptor, 1);
}

} // namespace qm
