// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AllowedProcessors.h"

#include <sched.h>

#include <string>
#include <vector>

namespace qm::bench {

// Pins the calling thread to `count` of the processors it may run on, so that
// the threads it starts and the programs it runs, which inherit the mask, all
// compute on the same processors. It takes the last ones: other work on a
// shared machine pinned with `taskset -c` mostly starts from the first, and
// under `taskset -c` with exactly `count` processors these are the ones given.
// Gives the processors taken, as "11,12,13,14", or "unpinned" when the mask
// cannot be read or set.
inline std::string pinToProcessors(int count)
{
    const std::vector<int> allowed = allowedProcessors();
    if (allowed.empty())
        return "unpinned";
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    std::string names;
    for (auto processor = allowed.rbegin(); processor != allowed.rend() && count > 0; ++processor) {
        CPU_SET(*processor, &chosen);
        names = std::to_string(*processor) + (names.empty() ? "" : ",") + names;
        --count;
    }
    return sched_setaffinity(0, sizeof(chosen), &chosen) == 0 ? names : "unpinned";
}

} // namespace qm::bench
