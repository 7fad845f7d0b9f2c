// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AllowedProcessors.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qm::bench {

// A synthetic desktop load: one child process spinning on each of the given
// processors, pinned there, for as long as this object lives. Each child is a
// program of its own (a shell's empty loop, which makes no system call), as a
// desktop's other work is: it is started with vfork and exec, never a plain
// fork, which would share this process's memory copy-on-write and make every
// page the engine writes next take a fault (Whisper's first run under the
// load took some 46,000 of them and ran 6-9 % slower than the runs after it,
// while the reference program, started after the fork, paid none). The
// children are killed and reaped when this object ends, or with this process
// if it dies first.
class BusyProcessors {
public:
    // `niceness`: the loops' nice level (0: as a program the user started;
    // 19: a background job's).
    explicit BusyProcessors(const std::vector<int>& processors, int niceness = 0)
    {
        const pid_t parent = ::getpid();
        for (int processor : processors) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(processor, &one);
            // The child borrows this process's memory until its exec, so it
            // only makes system calls and writes nothing this process reads.
            const pid_t child = ::vfork();
            if (child == 0) {
                // Gone with this process, however it ends.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(0);
                if (::sched_setaffinity(0, sizeof(one), &one) != 0
                    || (niceness != 0 && ::setpriority(PRIO_PROCESS, 0, niceness) != 0))
                    ::_exit(1);
                ::execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (child > 0)
                m_children.push_back(child);
        }
    }
    ~BusyProcessors()
    {
        for (pid_t child : m_children)
            ::kill(child, SIGKILL);
        for (pid_t child : m_children)
            ::waitpid(child, nullptr, 0);
    }
    BusyProcessors(const BusyProcessors&) = delete;
    BusyProcessors& operator=(const BusyProcessors&) = delete;

    // The loops' process ids, lowest processor first.
    const std::vector<pid_t>& children() const { return m_children; }

    // As "0,1", for the report.
    static std::string names(const std::vector<int>& processors)
    {
        std::string text;
        for (int processor : processors)
            text += (text.empty() ? "" : ",") + std::to_string(processor);
        return text.empty() ? "none" : text;
    }

private:
    std::vector<pid_t> m_children;
};

} // namespace qm::bench
