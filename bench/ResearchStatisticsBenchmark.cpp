// SPDX-License-Identifier: GPL-3.0-or-later
// An exact statistics run (one term and the total words, case ignored) over a
// generated Russian text of 20 million UTF-16 units, against a loop of
// QString::indexOf finding the same term over the same text without regard to
// case, in one run. Target: the run within 6x of the loop.
#include "BenchmarkMain.h"
#include "BenchmarkTiming.h"
#include "models/SHA256Digest.h"
#include "research/statistics/ResearchStatistics.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace qm;

// The length counts UTF-16 units, not characters or bytes; each unit is two bytes, so the text
// takes about 40 MB.
constexpr qsizetype textUnits = 20'000'000;

// Repeats a fixed list of 17 words in a scrambled but repeatable order, so every run measures the
// same text.
QString generatedText(qsizetype units)
{
    const QStringList words = QString::fromUtf8("война и мир князь Андрей сказал что-то тихо; "
                                                "Наташа смотрела на реку, где вода — светлая Война")
                                  .split(u' ');
    QString text;
    // The last pass may overshoot by a word and its separator, at most ten units, so the spare 32
    // keep the buffer from growing again.
    text.reserve(units + 32);
    for (qsizetype i = 0; text.size() < units; ++i) {
        // 7 and 17 share no factor, so 17 passes take each word once: 0, 7, 14, 4 and so on. One
        // such cycle is a 96-unit line holding the term twice, once capitalised.
        text += words.at((i * 7) % words.size());
        text += (i % 17 == 16) ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    // The cut gives the exact length and may fall inside a word.
    text.truncate(units);
    return text;
}

// Built on the first call and shared by all cases, so generating and hashing happen once.
const ResearchSource& source()
{
    static const ResearchSource s = [] {
        ResearchSource out;
        out.id = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
        out.displayName = "large.txt";
        out.text = generatedText(textUnits);
        out.digest = sha256Hex(out.text);
        return out;
    }();
    return s;
}

const QString& term()
{
    static const QString t = QString::fromUtf8("война");
    return t;
}

// Zero means the case has not run; the verdict in main relies on that. The two counts keep the
// last iteration's value.
double runSeconds = 0;
double indexOfSeconds = 0;
qint64 counted = 0;
qint64 found = 0;

void BM_StatisticsRun(benchmark::State& state)
{
    ResearchRequestPlan plan;
    plan.terms = {term()};
    plan.includeTotalWords = true;
    const std::vector<ResearchSource> sources{source()};
    // The plan and the source list are made outside the timed lambda. The size is doubled to give
    // bytes.
    runSeconds = bench::timeIterations(state, source().text.size() * 2, [&] {
        const ResearchStatisticsResult result = ResearchStatistics::run(plan, sources);
        counted = result.terms[0].counts[0].count;
        benchmark::DoNotOptimize(result);
    });
}

// The two halves of the run, for where its time goes.
void BM_TermOnly(benchmark::State& state)
{
    ResearchRequestPlan plan;
    plan.terms = {term()};
    const std::vector<ResearchSource> sources{source()};
    // The returned time is dropped, so this case has no part in the verdict.
    bench::timeIterations(state, source().text.size() * 2,
                          [&] { benchmark::DoNotOptimize(ResearchStatistics::run(plan, sources)); });
}

void BM_TotalWordsOnly(benchmark::State& state)
{
    ResearchRequestPlan plan;
    plan.includeTotalWords = true;
    const std::vector<ResearchSource> sources{source()};
    bench::timeIterations(state, source().text.size() * 2,
                          [&] { benchmark::DoNotOptimize(ResearchStatistics::run(plan, sources)); });
}

void BM_IndexOfLoop(benchmark::State& state)
{
    const QString& text = source().text;
    indexOfSeconds = bench::timeIterations(state, text.size() * 2, [&] {
        qint64 n = 0;
        // Stepping one unit past each hit is enough, as the term cannot overlap itself. In the
        // full text, 208,333 whole cycles give two hits each and the 32 units left over give one
        // more: 416,667.
        for (qsizetype at = text.indexOf(term(), 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(term(), at + 1, Qt::CaseInsensitive))
            ++n;
        found = n;
        benchmark::DoNotOptimize(n);
    });
}

} // namespace

// The iteration count is fixed, so the library does not choose its own.
BENCHMARK(BM_StatisticsRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));
BENCHMARK(BM_IndexOfLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));
BENCHMARK(BM_TermOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));
BENCHMARK(BM_TotalWordsOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

int main(int argc, char** argv)
{
    // The text is built before timing.
    const auto prepare = [] { std::printf("text: %lld UTF-16 units\n", static_cast<long long>(source().text.size())); };
    return qm::bench::runBenchmarks(argc, argv, prepare, [] {
        // Also guards the division below; an unmeasured comparison does not count as a missed
        // target.
        if (runSeconds <= 0 || indexOfSeconds <= 0) {
            // A side that skipped itself (its program is missing) has no time.
            qm::bench::unmeasured("one side of the comparison did not run");
            return true;
        }
        const double ratio = runSeconds / indexOfSeconds;
        std::printf("statistics run %.3f s (%lld whole-word hits and the total words), indexOf loop %.3f s "
                    "(%lld hits), ratio %.2f (target: at most 6.00) %s\n",
                    runSeconds, static_cast<long long>(counted), indexOfSeconds, static_cast<long long>(found), ratio,
                    ratio <= 6.0 ? "PASS" : "FAIL");
        return ratio <= 6.0;
    });
}
