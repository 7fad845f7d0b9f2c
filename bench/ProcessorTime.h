// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Processor time, which tells a benchmark's work from its waits: for the
// disk, for a flush, or on a loaded machine for a processor.
#include <sys/resource.h>

#include <ctime>

namespace qm::bench {

// The CPU time of the calling thread, which a loaded machine does not stretch.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The CPU time of every thread of the process, helper threads included.
inline double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The processor seconds (user and system) of this process's threads, or of
// its children that have ended.
inline double processorSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace qm::bench
