// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Processor time, which tells a benchmark's work from its waits: for the
// disk, for a flush, or on a loaded machine for a processor.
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

} // namespace qm::bench
