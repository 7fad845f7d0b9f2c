// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Verdict.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qm::bench {

// CI's short run (QM_BENCH_SHORT set, not "0"): every benchmark once, on
// small sizes and one round, so that one that aborts or reports an error
// fails the run on every change. Its figures are printed as usual, but a
// missed target fails only the full run, the sizes its targets are set for.
inline bool isShortRun()
{
    const char* value = std::getenv("QM_BENCH_SHORT");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// `full` in the full run, `brief` in the short one.
template <typename T>
T sized(T full, T brief)
{
    return isShortRun() ? brief : full;
}

// The rounds to run: `full`, or one in the short run.
inline int rounds(int full)
{
    return isShortRun() ? 1 : full;
}

// The verdict of this benchmark's comparisons, kept for the whole process so
// that the cases of one program add to one exit status.
inline Verdict& verdict()
{
    static Verdict verdict;
    return verdict;
}

// The exit status of a benchmark whose run went through and whose last target
// was `met` or not, with every comparison recorded before it: a miss fails
// the full run only, a comparison left unmeasured exits `skippedStatus`.
inline int statusOf(bool met)
{
    verdict().require(met);
    return verdict().status(isShortRun());
}

// Records that a comparison with a target could not be made, and why.
inline void unmeasured(const std::string& why)
{
    verdict().unmeasured(why);
}

// Says why the benchmark measures nothing and gives the status for it.
inline int skipped(const char* why)
{
    unmeasured(why);
    return verdict().status(isShortRun());
}

} // namespace qm::bench
