// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The language-model benchmark's figures: a side's prompt and generation
// phases, every round of them and the best.
#include "Median.h"

#include <algorithm>
#include <vector>

namespace qm::bench {

// One side's two phases.
struct Phases {
    int promptTokens = 0;
    double promptSeconds = 0;
    int generatedTokens = 0; // decoded between the first piece and the last
    double generationSeconds = 0;
    double promptPerSecond() const { return promptSeconds > 0 ? promptTokens / promptSeconds : 0; }
    double generatedPerSecond() const { return generationSeconds > 0 ? generatedTokens / generationSeconds : 0; }
};

// Every round of one side: its best and median rates.
struct Series {
    std::vector<Phases> runs;
    void add(const Phases& run) { runs.push_back(run); }
    double medianPrompt() const
    {
        std::vector<double> rates;
        for (const Phases& run : runs)
            rates.push_back(run.promptPerSecond());
        return median(rates);
    }
    double medianGenerated() const
    {
        std::vector<double> rates;
        for (const Phases& run : runs)
            rates.push_back(run.generatedPerSecond());
        return median(rates);
    }
};

inline Phases bestOf(const Phases& a, const Phases& b);

// One side of the comparison: its best phases and every round's.
struct Side {
    Phases best;
    Series rounds;
    void add(const Phases& run)
    {
        best = rounds.runs.empty() ? run : bestOf(best, run);
        rounds.add(run);
    }
    bool measured() const { return !rounds.runs.empty(); }
};

inline Phases bestOf(const Phases& a, const Phases& b)
{
    Phases best = a;
    if (b.promptPerSecond() > a.promptPerSecond()) {
        best.promptTokens = b.promptTokens;
        best.promptSeconds = b.promptSeconds;
    }
    if (b.generatedPerSecond() > a.generatedPerSecond()) {
        best.generatedTokens = b.generatedTokens;
        best.generationSeconds = b.generationSeconds;
    }
    return best;
}

} // namespace qm::bench
