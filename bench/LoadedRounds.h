// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchmarkRun.h"
#include "BusyProcessors.h"
#include "MachineLoad.h"
#include "Median.h"

#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace qm::bench {

// One round of a loaded-machine benchmark: ours on a quiet machine, ours
// under the synthetic load, and the reference program under the same load at
// its best thread count (none when it could not run).
template <typename Figures>
struct LoadedRound {
    Figures quiet;
    Figures loaded;
    std::optional<Figures> reference;
};

// This process's processors, the ones the synthetic load takes and the nice
// level of its loops. QM_BENCH_LOAD chooses the load: `two` (the default)
// leaves two processors free and takes the rest at nice 0; `quiet` takes
// none; `niced-all` takes all at nice 19, a background job's level;
// `all` takes all at nice 0.
struct LoadedMachine {
    std::vector<int> processors;
    std::vector<int> taken;
    int niceness = 0;
    std::string load = "two";

    int count() const { return static_cast<int>(processors.size()); }
    // The share of the processors the load leaves to us: a nice-19 loop
    // keeps some 2 % of a processor beside one at nice 0, so it takes none.
    double freeShare() const
    {
        if (niceness > 0)
            return 1.0;
        return double(processors.size() - taken.size()) / double(processors.size());
    }
    void print() const
    {
        std::printf("processors %s, busy loops (%s, nice %d) on %s; load %s", BusyProcessors::names(processors).c_str(),
                    load.c_str(), niceness, BusyProcessors::names(taken).c_str(), machineLoad().constData());
    }
};

// None with fewer than three processors (two left free and one or more taken),
// or with a QM_BENCH_LOAD it does not know.
// Also sets standard output to lines, so that each round shows as it ends.
inline std::optional<LoadedMachine> loadedMachine()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::vector<int> processors = allowedProcessors();
    if (processors.size() < 3)
        return std::nullopt;
    const char* named = std::getenv("QM_BENCH_LOAD");
    const std::string load = named && *named ? named : "two";
    if (load == "two")
        return LoadedMachine{processors, {processors.begin(), processors.end() - 2}, 0, load};
    if (load == "quiet")
        return LoadedMachine{processors, {}, 0, load};
    if (load == "niced-all")
        return LoadedMachine{processors, processors, 19, load};
    if (load == "all")
        return LoadedMachine{processors, processors, 0, load};
    std::fprintf(stderr, "QM_BENCH_LOAD=%s: not one of two, quiet, niced-all, all\n", load.c_str());
    return std::nullopt;
}

// One round: `quiet()` on the quiet machine, then `loaded()` and
// `reference()` under the load, which starts half a second before them, as a
// desktop's load is there before the request.
template <typename Figures, typename Quiet, typename Loaded, typename Reference>
LoadedRound<Figures> loadedRound(const LoadedMachine& machine, Quiet quiet, Loaded loaded, Reference reference)
{
    LoadedRound<Figures> round;
    round.quiet = quiet();
    const BusyProcessors load(machine.taken, machine.niceness);
    QThread::msleep(500);
    round.loaded = loaded();
    round.reference = reference();
    return round;
}

// The engine's threads: QM_BENCH_ENGINE_THREADS when set (a count fixed as a
// caller fixes it, to set one count beside the reference's), else 0: the
// engine chooses.
inline int engineThreads()
{
    const char* named = std::getenv("QM_BENCH_ENGINE_THREADS");
    return named ? std::max(0, std::atoi(named)) : 0;
}

// The rounds to run: the number in the environment variable `variable`,
// else three; one in the short run.
inline int loadedRounds(const char* variable)
{
    const char* named = std::getenv(variable);
    const int count = named ? std::atoi(named) : 0;
    return rounds(count > 0 ? count : 3);
}

// Prints the medians of one figure (higher is faster) over the rounds and
// records the two targets: ours under load at least `referenceTarget` (0.9)
// times the reference under load, and at least 0.9x ours on the quiet
// machine scaled by `freeShare`, the share of the processors the load leaves
// free.
template <typename Figures>
void judgeLoadedRounds(const std::string& what, const std::vector<LoadedRound<Figures>>& rounds,
                       double Figures::*figure, double freeShare, const std::string& reference,
                       double referenceTarget = 0.9)
{
    std::vector<double> quiet, loaded, theirs;
    for (const LoadedRound<Figures>& round : rounds) {
        quiet.push_back(round.quiet.*figure);
        loaded.push_back(round.loaded.*figure);
        if (round.reference)
            theirs.push_back((*round.reference).*figure);
    }
    std::printf("%s: median ours loaded %.2f, quiet %.2f, %s loaded %.2f\n", what.c_str(), median(loaded),
                median(quiet), reference.c_str(), median(theirs));
    // Where the load takes every processor at our level nothing is left to
    // scale by: the reference under the same load is the one target.
    if (freeShare > 0) {
        const double scaled = median(quiet) > 0 ? median(loaded) / (median(quiet) * freeShare) : 0;
        std::printf("%s: ours loaded / (quiet x %.2f) = %.3f (target >= 0.90)\n", what.c_str(), freeShare, scaled);
        verdict().require(scaled >= 0.9, what + ": loaded at least 0.9x quiet scaled by the free processors");
    }
    if (theirs.empty())
        return;
    const double against = median(theirs) > 0 ? median(loaded) / median(theirs) : 0;
    std::printf("%s: ours loaded / %s loaded = %.3f (target >= %.2f)\n", what.c_str(), reference.c_str(), against,
                referenceTarget);
    char target[16];
    std::snprintf(target, sizeof target, "%.2f", referenceTarget);
    verdict().require(against >= referenceTarget, what + ": loaded at least " + target + "x " + reference + "'s best");
}

} // namespace qm::bench
