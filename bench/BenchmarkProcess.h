// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

namespace qm::bench {

// A "/proc/self/status" figure in KiB ("VmRSS:", "VmHWM:"); -1 when missing.
inline long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

// Resets the resident high-water mark, so "VmHWM:" then shows the peak from here.
inline void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One run of `work`, in seconds.
template <typename Work>
double secondsOf(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fastest of three runs of `work`, in seconds.
template <typename Work>
double bestSeconds(Work work)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run)
        best = std::min(best, secondsOf(work));
    return best;
}

} // namespace qm::bench
