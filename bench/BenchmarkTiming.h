// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace qm::bench {

// Times each iteration of `work` by the wall clock (for benchmarks registered
// with UseManualTime, whose work waits on other processes or threads), reports
// `bytesPerIteration` as throughput (none when 0), and returns the mean seconds per iteration
// so the benchmark can compare it with its reference.
template <typename Work>
double timeIterations(benchmark::State& state, std::int64_t bytesPerIteration, Work work)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        total += elapsed.count();
    }
    // A case that reads no bytes of its own shows no throughput column.
    if (bytesPerIteration > 0)
        state.SetBytesProcessed(state.iterations() * bytesPerIteration);
    return total / static_cast<double>(state.iterations());
}

} // namespace qm::bench
