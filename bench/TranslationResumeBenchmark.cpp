// SPDX-License-Identifier: GPL-3.0-or-later
// Storing the 5,000 cue chunks of a subtitle file through a resume session
// against writing the same 5,000 chunk files with the atomic writer alone, in
// one run. The session must stay within 1.5 times the plain writes; the
// counters print both times (ms) and the ratio.
#include "BenchmarkMain.h"
#include "base/AtomicFile.h"
#include "translation/jobs/TranslationResumeStoreConfiguration.h"
#include "translation/jobs/TranslationResumeStoreSession.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using qm::TranslationResumeStore;
using Seconds = std::chrono::duration<double>;

// This number is both the loop's bound and the total handed to makeChunk, so the two stay equal
// whichever size is chosen.
const int cueCount = qm::bench::sized(5000, 200);

QList<TranslationResumeStore::Chunk> cueChunks()
{
    QList<TranslationResumeStore::Chunk> chunks;
    for (int i = 0; i < cueCount; ++i)
        chunks.append(TranslationResumeStore::makeChunk(i, cueCount, u"Line %1 of the film,\nand its second line"_qs.arg(i),
                                                        u"\n\n"_qs));
    return chunks;
}

// Whatever the callable's own locals do when they are destroyed counts too, since the clock is
// read again only after the call returns. The steady clock cannot be set back, so a span is never
// negative.
template <typename Work>
double timed(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

void BM_StoreCueChunks(benchmark::State& state)
{
    const auto chunks = cueChunks();
    double sessionTotal = 0;
    double plainTotal = 0;
    for (auto _ : state) {
        // A new directory for each iteration keeps a session from finding chunks an earlier one
        // stored. It is removed at the end of the iteration, outside both timed spans.
        QTemporaryDir temp;
        const QString output = temp.filePath(u"film.srt"_qs);
        TranslationResumeStore::Configuration configuration;
        configuration.expectedOutputPath = output;
        // Opening the session and letting it go out of scope fall inside the span, not just the
        // storing.
        sessionTotal += timed([&] {
            auto session = TranslationResumeStore::Session::open(configuration, output, false);
            for (const auto& chunk : chunks)
                session->storeChunk(chunk, u"Строка фильма,\nи её вторая строка"_qs);
        });
        // The folder is made before the clock starts, so the plain side is charged for its file
        // writes and the UTF-8 conversion repeated for each.
        const QString plain = temp.filePath(u"plain"_qs);
        QDir().mkpath(plain);
        plainTotal += timed([&] {
            for (const auto& chunk : chunks)
                qm::writeFileAtomically(plain + u'/' + chunk.id + u".chunk"_qs,
                                        u"Строка фильма,\nи её вторая строка"_qs.toUtf8(), qm::privateFileMode);
        });
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["session_ms"] = sessionTotal / runs * 1000;
    state.counters["plain_ms"] = plainTotal / runs * 1000;
    // The iteration count cancels out here: totals of 0.9 s and 0.75 s over 2 iterations give 450
    // ms, 375 ms and a ratio of 1.2, within the limit.
    state.counters["ratio"] = sessionTotal / plainTotal;
    if (sessionTotal > 1.5 * plainTotal)
        qm::bench::missTarget("the session took more than 1.5 times the plain chunk writes");
}
// No manual time is set, so the time the library reports covers both sides and the directory work;
// only the counters compare them.
BENCHMARK(BM_StoreCueChunks)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(2));

} // namespace

QM_BENCHMARK_MAIN()
