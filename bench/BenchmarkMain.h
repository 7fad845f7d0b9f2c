// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchmarkRun.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace qm::bench {

// What an error of a benchmark that skipped itself starts with: Google
// Benchmark has no skip of its own here, so the reporter tells the two apart.
inline constexpr const char* skipPrefix = "skipped: ";

// Skips the benchmark: a program, data or a model it needs is not at hand.
inline void skip(benchmark::State& state, const std::string& why)
{
    state.SkipWithError((skipPrefix + why).c_str());
}

// Records a missed target, printed at once; the figures are still reported.
// It fails the full run (`runBenchmarks`' status), not the short one.
inline void missTarget(const std::string& what)
{
    verdict().require(false, what);
}

// Prints `what`: ours against its reference (seconds each, from the same run)
// and their ratio against the target `most`, and records whether it is met.
// A side with no time (a case that skipped itself) leaves it unmeasured.
inline bool ratioAtMost(const std::string& what, double ours, double reference, double most)
{
    if (ours <= 0 || reference <= 0) {
        unmeasured(what + ": a side did not run");
        return true;
    }
    const double ratio = ours / reference;
    std::printf("%s: ours %.3f s, reference %.3f s, ratio %.2f (target at most %.2f)\n", what.c_str(), ours,
                reference, ratio, most);
    return verdict().require(ratio <= most, what);
}

// The console's report that counts the runs that failed and those skipped.
class CountingReporter final : public benchmark::ConsoleReporter {
public:
    CountingReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred)
                ++m_passed;
            else if (run.error_message.rfind(skipPrefix, 0) == 0)
                ++m_skipped;
            else
                ++m_failed;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    int passed() const { return m_passed; }
    int failed() const { return m_failed; }
    int skippedRuns() const { return m_skipped; }

private:
    int m_passed = 0;
    int m_failed = 0;
    int m_skipped = 0;
};

// Runs the registered benchmarks, `prepare` first (what is made before any
// timing, once the options are read). The status is 1 when one reported an
// error (or none ran), the skipped status when all of them skipped
// themselves, and else the verdict (`verdict()`): the targets missed by
// `missTarget`, the comparisons `unmeasured` and, once the runs are over,
// `targetsMet`, which prints its comparison (and records one it could not
// make as unmeasured).
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {},
    const std::function<bool()>& targetsMet = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    if (prepare)
        prepare();
    CountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed() > 0) {
        std::fprintf(stderr, "%d of the benchmarks failed\n", reporter.failed());
        return 1;
    }
    if (reporter.passed() == 0) {
        if (reporter.skippedRuns() > 0)
            return skipped("every case skipped itself");
        std::fprintf(stderr, "no benchmark ran\n");
        return 1;
    }
    return statusOf(targetsMet ? targetsMet() : true);
}

} // namespace qm::bench

// The main function of a benchmark on Google Benchmark without an
// application object.
#define QM_BENCHMARK_MAIN()                                                                                            \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return qm::bench::runBenchmarks(argc, argv);                                                                   \
    }
