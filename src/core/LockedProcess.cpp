// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LockedProcess.h"

#include <QProcess>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm {

namespace {

// A descriptor for the child, valid while it has not been reaped, or -1 where
// the kernel offers none (the id alone is used then).
int openPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    return fd < 0 ? -1 : int(fd);
#else
    (void)pid;
    return -1;
#endif
}

void sendTerminate(pid_t pid, int pidfd)
{
#ifdef SYS_pidfd_send_signal
    if (pidfd >= 0) {
        // Reaches exactly the child the descriptor was opened for; a child
        // already reaped gets nothing, and neither does a process reusing its id.
        ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0);
        return;
    }
#else
    (void)pidfd;
#endif
    ::kill(pid, SIGTERM);
}

} // namespace

LockedProcess::~LockedProcess()
{
    std::lock_guard lock(m_lock);
    release();
}

void LockedProcess::setProcess(QProcess* process)
{
    const pid_t pid = process ? pid_t(process->processId()) : 0;
    std::lock_guard lock(m_lock);
    hold(process, pid);
}

void LockedProcess::setPid(pid_t pid)
{
    std::lock_guard lock(m_lock);
    hold(nullptr, pid);
}

void LockedProcess::clear()
{
    std::lock_guard lock(m_lock);
    release();
}

bool LockedProcess::holdsProcess() const
{
    std::lock_guard lock(m_lock);
    return m_pid > 0;
}

QProcess* LockedProcess::process() const
{
    std::lock_guard lock(m_lock);
    return m_process;
}

pid_t LockedProcess::pid() const
{
    std::lock_guard lock(m_lock);
    return m_pid;
}

void LockedProcess::terminate()
{
    std::lock_guard lock(m_lock);
    // Signalled by id rather than through the QProcess, which belongs to the
    // thread that started it and may be blocked waiting for the child.
    if (m_pid > 0)
        sendTerminate(m_pid, m_pidfd);
    release();
}

void LockedProcess::hold(QProcess* process, pid_t pid)
{
    release();
    if (pid <= 0)
        return; // not running: nothing that could be signalled
    m_process = process;
    m_pid = pid;
    m_pidfd = openPidfd(pid);
}

void LockedProcess::release()
{
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    m_process = nullptr;
    m_pid = 0;
    m_pidfd = -1;
}

} // namespace qm
