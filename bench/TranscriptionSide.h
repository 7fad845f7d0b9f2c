// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Median.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qm::bench {

// One side's rounds: their real-time factors, the word error rate and the
// peak; each round is printed as it ends, so a long run shows its progress.
struct TranscriptionSide {
    const char* name = "";
    std::vector<double> factors;
    double errors = 0;
    long peakKiB = 0;
    // Processor seconds per audio second, over every thread: on a shared
    // machine a side that waited for its processors loses wall time, hardly
    // these. A program's own include its model's load, a small part.
    std::vector<double> processorFactors;
    void add(double seconds, double processorSeconds, double audio, double wordErrors, long peak)
    {
        if (seconds < 0)
            return;
        factors.push_back(seconds / audio);
        processorFactors.push_back(processorSeconds / audio);
        errors = wordErrors;
        peakKiB = std::max(peakKiB, peak);
        std::fprintf(stderr,
                     "round %zu, %s: real-time factor %.4f (processor time %.4f), word error rate %.2f%%, "
                     "peak %.0f MiB\n",
                     factors.size(), name, seconds / audio, processorSeconds / audio, 100 * wordErrors,
                     double(peak) / 1024.0);
    }
    double best() const { return factors.empty() ? 0 : *std::min_element(factors.begin(), factors.end()); }
    double median() const { return bench::median(factors); }
    double processorMedian() const { return bench::median(processorFactors); }
};

} // namespace qm::bench
