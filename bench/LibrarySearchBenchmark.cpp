// SPDX-License-Identifier: GPL-3.0-or-later
// Library search over a large generated library: 10,000 transcripts of about
// 1,500 words drawn from a Zipf-distributed vocabulary (fixed seed). After one
// warm-up search that cuts and indexes every transcript, a fixed set of one- to
// three-word queries runs through SemanticSearch::rankedMatches on one core and,
// for comparison, through a plain case-insensitive substring scan of the same
// texts. Prints the median and total times of both, their ratio and the warm
// index's memory. A median over 50 ms fails the full run.
#include "AllowedProcessors.h"
#include "BenchmarkRun.h"
#include "MadeUpLibrary.h"
#include "MadeUpVocabulary.h"
#include "Median.h"
#include "ProcessorTime.h"
#include "library/SemanticSearch.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <sched.h>

namespace {

using Clock = std::chrono::steady_clock;

// The first size is for the full run and the second for the short one.
const int transcriptCount = qm::bench::sized(10000, 500);
constexpr int wordsPerTranscript = 1500;
// Must stay above the highest rank makeQueries asks for, 25000, since the list is indexed there
// without a check of its own.
constexpr int vocabularySize = 30000;
constexpr std::uint32_t seed = 20261217;

// Ranks are zero-based positions in the vocabulary, spread from 40 to 25000 so that the median
// covers words from both ends. The first query also serves as the warm-up, so the list must not be
// empty.
QStringList makeQueries(const QStringList& vocabulary)
{
    const auto word = [&](int rank) { return vocabulary[rank]; };
    return {word(40),
            word(400),
            word(4000),
            word(25000),
            word(120) + " " + word(3000),
            word(900) + " " + word(15000),
            word(60) + " " + word(700) + " " + word(9000),
            word(2000) + " " + word(5000) + " " + word(20000)};
}

// Keeps the fraction, which a cast to whole milliseconds would drop: 1,500,000 ns gives 1.5.
double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Affinity 0 means the calling thread, and threads it starts later inherit the mask. So this runs
// before the search engine is made. With no allowed processor reported, the run goes on unpinned.
void pinToOneCore()
{
    const std::vector<int> allowed = qm::bench::allowedProcessors();
    if (allowed.empty())
        return;
    cpu_set_t core;
    CPU_ZERO(&core);
    CPU_SET(allowed.front(), &core);
    sched_setaffinity(0, sizeof(core), &core);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    pinToOneCore();
    // One generator makes the vocabulary and then the texts, so swapping the two calls or drawing
    // in between changes the library that a seed gives.
    std::mt19937 random(seed);
    const QStringList vocabulary = qm::bench::makeVocabulary(random, vocabularySize);
    const auto generationStart = Clock::now();
    const std::vector<qm::LibrarySearchInput> library
        = qm::bench::makeLibrary(vocabulary, random, transcriptCount, wordsPerTranscript);
    std::printf("generated %d transcripts of %d words in %.0f ms\n", transcriptCount, wordsPerTranscript,
                milliseconds(Clock::now() - generationStart));

    // Declared before the engine, which takes it by reference, so that it is destroyed after it.
    auto coordinator = qm::LocalComputeCoordinator::create();
    qm::SemanticSearch search(qm::SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
    const QStringList queries = makeQueries(vocabulary);

    const auto warmUpStart = Clock::now();
    // Kept out of the measured times, as only this search pays for the cutting. The result is
    // otherwise unused.
    benchmark::DoNotOptimize(search.rankedMatches(queries.first(), library));
    std::printf("warm-up (cutting and indexing every transcript): %.0f ms\n",
                milliseconds(Clock::now() - warmUpStart));
    std::printf("warm index: %lld documents, %.1f MiB\n", static_cast<long long>(search.warmDocumentCount()),
                static_cast<double>(search.warmIndexMemoryBytes()) / (1024.0 * 1024.0));

    std::vector<double> searchTimes;
    std::vector<double> searchCpuTimes;
    std::vector<double> scanTimes;
    std::vector<double> scanCpuTimes;
    for (const QString& query : queries) {
        const auto searchStart = Clock::now();
        // The CPU clock is read inside the wall interval and counts this thread alone: work handed
        // to another thread would show in the wall time only.
        const double searchCpuStart = qm::bench::threadCpuMs();
        const auto matches = search.rankedMatches(query, library);
        searchCpuTimes.push_back(qm::bench::threadCpuMs() - searchCpuStart);
        searchTimes.push_back(milliseconds(Clock::now() - searchStart));

        const auto scanStart = Clock::now();
        const double scanCpuStart = qm::bench::threadCpuMs();
        int found = 0;
        // The whole query must occur as one run of characters, so two words count only when
        // adjacent, and a hit inside a longer word counts too. A text is left at its first hit,
        // which makes common words cheaper to scan than rare ones.
        for (const qm::LibrarySearchInput& item : library)
            found += item.text.contains(query, Qt::CaseInsensitive) ? 1 : 0;
        scanCpuTimes.push_back(qm::bench::threadCpuMs() - scanCpuStart);
        scanTimes.push_back(milliseconds(Clock::now() - scanStart));
        std::printf("  %-40s ranked %6.1f ms wall %6.1f ms cpu (%zu matches)   scan %6.1f ms wall %6.1f ms cpu (%d texts)\n",
                    qPrintable(query), searchTimes.back(), searchCpuTimes.back(), matches ? matches->size() : 0,
                    scanTimes.back(), scanCpuTimes.back(), found);
    }
    const double searchMedian = qm::bench::median(searchTimes);
    const double scanMedian = qm::bench::median(scanTimes);
    const double searchCpuMedian = qm::bench::median(searchCpuTimes);
    const double scanCpuMedian = qm::bench::median(scanCpuTimes);
    // A ratio of the two medians, not a median of ratios: 20 ms against 80 ms prints 0.25, and
    // below 1 the ranked search is the faster.
    std::printf("median per query, wall: rankedMatches %.1f ms, substring scan %.1f ms, ratio %.2f\n", searchMedian,
                scanMedian, searchMedian / scanMedian);
    std::printf("median per query, cpu:  rankedMatches %.1f ms, substring scan %.1f ms, ratio %.2f\n",
                searchCpuMedian, scanCpuMedian, searchCpuMedian / scanCpuMedian);
    // Only the wall median decides, unrounded and strictly: 49.96 prints as 50.0 above and is
    // still met, while exactly 50 is missed.
    std::printf("target median under 50 ms: %s\n", searchMedian < 50 ? "met" : "MISSED");
    return qm::bench::statusOf(searchMedian < 50);
}
