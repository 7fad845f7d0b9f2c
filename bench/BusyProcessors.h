// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sched.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qm::bench {

// The processors this process may run on, lowest first.
inline std::vector<int> allowedProcessors()
{
    std::vector<int> processors;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return processors;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
        if (CPU_ISSET(processor, &allowed))
            processors.push_back(processor);
    }
    return processors;
}

// A synthetic desktop load: one child process spinning on each of the given
// processors, pinned there, for as long as this object lives. The children
// run nothing but the loop (no allocation or library call after the fork),
// and are killed and reaped when it ends, or with this process if it dies first.
class BusyProcessors {
public:
    // `niceness`: the loops' nice level (0: as a program the user started;
    // 19: a background job's).
    explicit BusyProcessors(const std::vector<int>& processors, int niceness = 0)
    {
        for (int processor : processors) {
            const pid_t child = ::fork();
            if (child == 0) {
                // Gone with this process, however it ends.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() == 1)
                    ::_exit(0);
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(processor, &one);
                sched_setaffinity(0, sizeof(one), &one);
                if (niceness != 0 && ::nice(niceness) == -1)
                    ::_exit(1);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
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
