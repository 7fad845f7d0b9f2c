// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/ChildProcessRunner.h"

#include "base/CancellationError.h"
#include "platform/process/ChildProcessHandle.h"
#include "platform/process/internal/ChildLaunch.h"
#include "platform/process/internal/ChildOutputPipe.h"
#include "platform/process/internal/GroupWarden.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <list>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace qm {
namespace {

// A pidfd of a child or group member, or none when the process was already
// gone. While it is open the process cannot be reaped by anyone else's wait on
// it unnoticed; the launched child itself stays unreaped until the run is over,
// so its process id (and with it the group id) cannot be reused while signals
// may still be sent to it.
class PinnedProcess {
public:
    explicit PinnedProcess(pid_t pid)
        : m_descriptor(internal::openProcessDescriptor(pid))
    {
    }
    ~PinnedProcess()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    PinnedProcess(const PinnedProcess&) = delete;
    PinnedProcess& operator=(const PinnedProcess&) = delete;
    bool pinned() const { return m_descriptor >= 0; }
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

bool hasExited(int childDescriptor)
{
    pollfd entry{childDescriptor, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

ChildExitStatus reap(pid_t pid)
{
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED) < 0) {
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "waitid");
    }
    if (info.si_code == CLD_EXITED)
        return {ChildExitStatus::Kind::Exited, info.si_status};
    return {ChildExitStatus::Kind::Signaled, info.si_status};
}

} // namespace

std::shared_ptr<ChildProcessRunner> ChildProcessRunner::create(QString executable, QStringList arguments,
                                                               ChildProcessOptions options)
{
    return std::shared_ptr<ChildProcessRunner>(
        new ChildProcessRunner(std::move(executable), std::move(arguments), std::move(options)));
}

ChildProcessRunner::ChildProcessRunner(QString executable, QStringList arguments, ChildProcessOptions options)
    : m_executable(std::move(executable))
    , m_arguments(std::move(arguments))
    , m_options(std::move(options))
    , m_wakeDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wakeDescriptor < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

ChildProcessRunner::~ChildProcessRunner()
{
    ::close(m_wakeDescriptor);
}

ChildProcessResult ChildProcessRunner::run(const StartCallback& onStart)
{
    const std::stop_token token = m_options.stopToken;
    throwIfCancelled(token);
    // Registered before the launch: a stop that arrives while the child is
    // being started is recorded and acted on right after it.
    const std::stop_callback stopOnCancel(token, [this] { cancel(); });
    // The pipes' reader threads count what arrives against the output cap;
    // they end before this run does, since the pipes are its locals.
    internal::ChildOutputPipe standardOutput(counted(m_options.onStandardOutput), !m_options.onStandardOutput,
                                             m_options.outputCap);
    internal::ChildOutputPipe standardError(counted(m_options.onStandardError), !m_options.onStandardError,
                                            m_options.outputCap);
    // Set up while the child waits to run its program, so nothing it starts
    // can outlive a launcher killed at once; ended before the child is
    // reaped, so the group id stays the child's while the warden may use it.
    std::optional<internal::GroupWarden> warden;
    const pid_t pid = launch(standardOutput, standardError, warden);
    ChildExitStatus status;
    try {
        superviseChild(pid, onStart);
        warden.reset();
        status = reap(pid);
    } catch (...) {
        warden.reset();
        abandonChild(pid);
        throw;
    }
    throwIfCancelled(token);
    ChildProcessResult result;
    result.status = status;
    // Finishing hands what is left in each pipe to its chunk callback as well.
    result.output = standardOutput.finish();
    result.errors = standardError.finish();
    const std::lock_guard guard(m_lock);
    result.timedOut = m_timedOut;
    result.outputOverflowed = m_overflowed;
    result.stopRequested = m_cancellationRequested;
    return result;
}

// Wraps a stream's chunk callback so that every chunk counts against the
// output cap; chunks past the cap are no longer handed on.
ChildProcessOptions::ChunkCallback ChildProcessRunner::counted(const ChildProcessOptions::ChunkCallback& onChunk)
{
    return [this, onChunk](const QByteArray& chunk) {
        if (countOutput(chunk.size()) && onChunk)
            onChunk(chunk);
    };
}

pid_t ChildProcessRunner::launch(internal::ChildOutputPipe& standardOutput, internal::ChildOutputPipe& standardError,
                                 std::optional<internal::GroupWarden>& warden)
{
    std::function<void(pid_t)> beforeExec;
    if (m_options.groupDiesWithLauncher)
        beforeExec = [&warden](pid_t child) { warden.emplace(child); };
    pid_t pid = 0;
    try {
        pid = internal::launchChild({m_executable, m_arguments, standardOutput.writeDescriptor(),
                                     standardError.writeDescriptor(), m_options.standardInput},
                                    beforeExec);
    } catch (...) {
        markFinished();
        throw;
    }
    standardOutput.closeWriteEnd();
    standardError.closeWriteEnd();
    return pid;
}

// From the launch until the child has exited (and, after a stop, its whole
// group with it); the child is left to reap.
void ChildProcessRunner::superviseChild(pid_t pid, const StartCallback& onStart)
{
    const PinnedProcess child(pid);
    if (!child.pinned())
        throw std::system_error(errno, std::generic_category(), "pidfd_open");
    const bool stopAskedBeforeLaunch = markLaunched(pid);
    if (onStart && !hasExited(child.get()))
        onStart(std::make_shared<ChildProcessHandle>(weak_from_this(), pid));
    if (stopAskedBeforeLaunch)
        stopGroup();
    waitForChildExit(child.get());
    if (stopped())
        waitForGroupToEnd(pid);
    markFinished();
}

// A run that fails after the launch (a start callback that throws, a failed
// wait) leaves neither a running group nor a zombie behind.
void ChildProcessRunner::abandonChild(pid_t pid)
{
    {
        const std::lock_guard guard(m_lock);
        m_finished = true;
        ::kill(-pid, SIGKILL);
    }
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void ChildProcessRunner::cancel()
{
    {
        const std::lock_guard guard(m_lock);
        m_cancellationRequested = true;
        stopGroupLocked();
    }
    wake();
}

void ChildProcessRunner::stopGroup()
{
    {
        const std::lock_guard guard(m_lock);
        stopGroupLocked();
    }
    wake();
}

// Sends SIGTERM to the group and arms the one forced kill. Under the lock: the
// child is reaped only after `finished` is set under the same lock, so the
// group id still names our child's group.
void ChildProcessRunner::stopGroupLocked()
{
    m_stopped = true;
    if (!m_started || m_finished || !m_childPid)
        return;
    ::kill(-*m_childPid, SIGTERM);
    if (!m_killDeadline)
        m_killDeadline = std::chrono::steady_clock::now() + m_options.forceKillDelay;
}

bool ChildProcessRunner::stopped() const
{
    const std::lock_guard guard(m_lock);
    return m_stopped;
}

// On a pipe's reader thread: a child past the output cap is stopped. True
// while the cap had not been passed before this chunk.
bool ChildProcessRunner::countOutput(qsizetype bytes)
{
    {
        const std::lock_guard guard(m_lock);
        if (m_overflowed)
            return false;
        m_outputBytes += bytes;
        if (m_outputBytes <= m_options.outputCap)
            return true;
        m_overflowed = true;
        stopGroupLocked();
    }
    wake();
    return true;
}

bool ChildProcessRunner::cancellationRequested() const
{
    const std::lock_guard guard(m_lock);
    return m_cancellationRequested;
}

// True when a stop was asked before the launch was recorded here: it could not
// be sent then and must be sent now. Not only a cancel before the run: the
// pipes are read from before the launch returns, so a child that floods its
// output at once can pass the cap while the launching thread has not got here.
bool ChildProcessRunner::markLaunched(pid_t pid)
{
    const std::lock_guard guard(m_lock);
    m_started = true;
    m_childPid = pid;
    m_timeLimitDeadline = std::chrono::steady_clock::now() + m_options.timeLimit;
    return m_stopped;
}

void ChildProcessRunner::markFinished()
{
    const std::lock_guard guard(m_lock);
    m_finished = true;
}

void ChildProcessRunner::stopIfPastTimeLimit()
{
    const std::lock_guard guard(m_lock);
    if (!m_timeLimitDeadline || m_timedOut || m_finished)
        return;
    if (std::chrono::steady_clock::now() < *m_timeLimitDeadline)
        return;
    m_timedOut = true;
    stopGroupLocked();
}

void ChildProcessRunner::killGroupIfDue()
{
    const std::lock_guard guard(m_lock);
    if (!m_killDeadline || m_killed || m_finished || !m_childPid)
        return;
    if (std::chrono::steady_clock::now() < *m_killDeadline)
        return;
    m_killed = true;
    ::kill(-*m_childPid, SIGKILL);
}

// Until the nearer of the time limit and the forced kill, or -1 for neither.
int ChildProcessRunner::pollTimeoutMilliseconds() const
{
    const std::lock_guard guard(m_lock);
    std::optional<Deadline> next;
    if (m_timeLimitDeadline && !m_timedOut)
        next = m_timeLimitDeadline;
    if (m_killDeadline && !m_killed && (!next || *m_killDeadline < *next))
        next = m_killDeadline;
    if (!next)
        return -1;
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(*next - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(remaining.count(), 0, INT_MAX));
}

// Sleeps until one of `descriptors` is readable, a stop wakes it, or the time
// limit or the forced kill falls due (which it then carries out). True when a descriptor
// became readable.
bool ChildProcessRunner::waitForReadable(const std::vector<int>& descriptors)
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
    stopIfPastTimeLimit();
    killGroupIfDue();
    for (std::size_t index = 0; index + 1 < entries.size(); ++index) {
        if (entries[index].revents != 0)
            return true;
    }
    return false;
}

void ChildProcessRunner::waitForChildExit(int childDescriptor)
{
    while (!waitForReadable({childDescriptor})) {
    }
}

// After a stop, whatever the child started in its group must not outlive it:
// wait for each remaining member's exit (the forced kill reaches them too).
void ChildProcessRunner::waitForGroupToEnd(pid_t group)
{
    for (;;) {
        std::list<PinnedProcess> members;
        std::vector<int> descriptors;
        for (const pid_t member : internal::processGroupMembers(group, group)) {
            // A member that is gone before it could be pinned needs no wait.
            if (members.emplace_back(member).pinned())
                descriptors.push_back(members.back().get());
        }
        if (descriptors.empty())
            return;
        waitForReadable(descriptors);
    }
}

void ChildProcessRunner::wake() const
{
    eventfd_write(m_wakeDescriptor, 1);
}

} // namespace qm
