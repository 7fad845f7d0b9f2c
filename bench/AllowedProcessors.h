// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PhysicalCores.h"

#include <algorithm>
#include <vector>

namespace qm::bench {

// The processors this process may run on, lowest first; empty when its
// affinity mask cannot be read.
inline std::vector<int> allowedProcessors()
{
    const QSet<int> cpus = qm::affinityCpus();
    std::vector<int> processors(cpus.cbegin(), cpus.cend());
    std::sort(processors.begin(), processors.end());
    return processors;
}

} // namespace qm::bench
