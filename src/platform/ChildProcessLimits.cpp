// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ChildProcessLimits.h"

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace qm {

void tieChildToParent(QProcess& process, int outputDescriptor)
{
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: only async-signal-safe calls.
    process.setChildProcessModifier([parent, outputDescriptor] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        if (outputDescriptor >= 0) {
            ::dup2(outputDescriptor, STDOUT_FILENO);
            ::dup2(outputDescriptor, STDERR_FILENO);
        }
    });
}

} // namespace qm
