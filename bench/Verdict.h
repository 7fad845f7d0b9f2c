// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

namespace qm::bench {

// The exit status of a benchmark that could not measure a comparison it has a
// target for (a reference program, data or a model it needs is not at hand).
// CMake gives the same number to CTest as the benchmarks' skip status.
#ifdef QM_BENCH_SKIPPED_STATUS
constexpr int skippedStatus = QM_BENCH_SKIPPED_STATUS;
#else
constexpr int skippedStatus = 77;
#endif

// What a benchmark's comparisons came to, and the exit status that says it:
// every target met is 0, a missed one is 1 and one that could not be measured
// is `skippedStatus`. A miss outweighs a comparison left unmeasured, since the
// run already shows a target it does not meet. In the short run (small sizes
// the targets are not set for) a miss is printed but exits 0.
class Verdict {
public:
    enum class Outcome { Met, Missed, Unmeasured };

    // Records one comparison against its target; a miss prints `what`.
    bool require(bool met, const std::string& what = "a target")
    {
        if (!met) {
            m_missed = true;
            std::printf("MISSED: %s\n", what.c_str());
        }
        return met;
    }

    // Records a comparison that could not be made, printing why.
    void unmeasured(const std::string& why)
    {
        m_unmeasured = true;
        std::printf("not measured: %s\n", why.c_str());
    }

    Outcome outcome() const
    {
        if (m_missed)
            return Outcome::Missed;
        return m_unmeasured ? Outcome::Unmeasured : Outcome::Met;
    }

    int status(bool shortRun) const { return statusOf(outcome(), shortRun); }

    static int statusOf(Outcome outcome, bool shortRun)
    {
        switch (outcome) {
        case Outcome::Met:
            return 0;
        case Outcome::Unmeasured:
            return skippedStatus;
        case Outcome::Missed:
            break;
        }
        if (!shortRun)
            return 1;
        std::printf("(a missed target does not fail the short run)\n");
        return 0;
    }

private:
    bool m_missed = false;
    bool m_unmeasured = false;
};

} // namespace qm::bench
