// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qm::bench {

// The exit status of a benchmark that skipped itself (a program, data or a
// model it needs is not at hand); CTest counts it as skipped.
constexpr int skippedStatus = 77;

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

// The exit status of a benchmark whose run went through and whose targets
// were `met` or not: a miss fails the full run only.
inline int statusOf(bool met)
{
    if (!met && isShortRun())
        std::printf("(a missed target does not fail the short run)\n");
    return met || isShortRun() ? 0 : 1;
}

// Says why the benchmark skips itself and gives the status for it.
inline int skipped(const char* why)
{
    std::printf("skipped: %s\n", why);
    return skippedStatus;
}

} // namespace qm::bench
