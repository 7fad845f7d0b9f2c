// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/internal/GroupWarden.h"

#include "platform/process/internal/BlockedSignals.h"

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::internal {
namespace {

// In the forked warden, with every signal blocked: only async-signal-safe
// calls. It closes every descriptor it inherited (a copy of a socket, a pipe
// or a lock would keep it open or held for as long as the warden waits),
// asks for SIGTERM when the launching thread dies, and waits for it.
[[noreturn]] void becomeWarden(pid_t group, pid_t parent)
{
    ::syscall(SYS_close_range, 0U, ~0U, 0U);
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
        ::_exit(0);
    // The launcher died before the signal was armed.
    if (::getppid() == parent) {
        sigset_t awaited;
        sigemptyset(&awaited);
        sigaddset(&awaited, SIGTERM);
        while (::sigwaitinfo(&awaited, nullptr) < 0 && errno == EINTR) {
        }
    }
    ::kill(-group, SIGKILL);
    ::_exit(0);
}

} // namespace

GroupWarden::GroupWarden(pid_t group)
{
    if (group <= 0)
        return;
    const pid_t parent = ::getpid();
    const BlockedSignals blocked;
    m_warden = ::fork();
    if (m_warden == 0)
        becomeWarden(group, parent);
}

GroupWarden::~GroupWarden()
{
    if (m_warden <= 0)
        return;
    ::kill(m_warden, SIGKILL);
    while (::waitpid(m_warden, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace qm::internal
