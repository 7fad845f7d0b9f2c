// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ThreadPinning.h"

#include "platform/PhysicalCores.h"

#include <algorithm>

namespace qm {

// Saves the calling thread's processor mask on construction and sets it again on destruction, so
// the object must be destroyed on the thread that made it. If the mask could not be read, nothing
// is restored. The static functions choose processors without changing a mask.
ThreadPinning::ThreadPinning()
{
    cpu_set_t processors;
    CPU_ZERO(&processors);
    // Pid 0 is the calling thread, not the whole process.
    if (sched_getaffinity(0, sizeof processors, &processors) == 0)
        m_processors = processors;
}

ThreadPinning::~ThreadPinning()
{
    if (m_processors)
        sched_setaffinity(0, sizeof *m_processors, &*m_processors);
}

std::vector<int> ThreadPinning::oneEach(const QSet<int>& allowed, int threads)
{
    if (threads < 2 || allowed.size() != threads)
        return {};
    std::vector<int> processors(allowed.cbegin(), allowed.cend());
    std::sort(processors.begin(), processors.end());
    return processors;
}

std::vector<int> ThreadPinning::oneEach(int threads)
{
    return oneEach(affinityCpus(), threads);
}

} // namespace qm
