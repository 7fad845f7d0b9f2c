// SPDX-License-Identifier: GPL-3.0-or-later
// Reading subtitle files into SRT: hostile TTML (nested entity declarations,
// deep nesting) must be refused in well under 100 ms without growing the
// process; an ordinary 1 MiB file of each kind reads in linear time, and a
// SAMI file of a hundred thousand unclosed SYNC tags does not go quadratic.
// Each benchmark also reports the growth of the peak resident size (kB).
#include "BenchmarkMain.h"
#include "documents/DocumentExtractor.h"
#include "documents/SubtitleImport.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The mean milliseconds of one hostile TTML file's parse, from the last call
// of its case (Google Benchmark calls a case again until its time is long
// enough), for the verdict.
double billionLaughsMs = 0;
double nested10000Ms = 0;

// Parses `text` as the case's work; the mean milliseconds of one parse.
double parse(benchmark::State& state, const QString& text, const char* extension)
{
    const long before = peakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(qm::SubtitleImport::parse(text, QString::fromLatin1(extension)));
        } catch (const qm::DocumentExtractor::Error&) {
        }
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    state.counters["peakGrowthKB"] = double(peakKilobytes() - before);
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
    return spent.count() / double(state.iterations());
}

QString laughs()
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE tt [\n<!ENTITY lol \"lol\">\n");
    for (int level = 1; level <= 9; ++level) {
        QString refs;
        for (int i = 0; i < 10; ++i)
            refs += QStringLiteral("&lol%1;").arg(level == 1 ? QString() : QString::number(level - 1));
        text += QStringLiteral("<!ENTITY lol%1 \"%2\">\n").arg(level).arg(refs);
    }
    return text + QStringLiteral("]>\n<tt><body><p begin=\"1s\" end=\"2s\">&lol9;</p></body></tt>");
}

void BM_TtmlBillionLaughs(benchmark::State& state)
{
    billionLaughsMs = parse(state, laughs(), "ttml");
}
BENCHMARK(BM_TtmlBillionLaughs)->Unit(benchmark::kMicrosecond);

void BM_TtmlNested10000(benchmark::State& state)
{
    const QString deep = QStringLiteral("<p begin=\"1s\" end=\"2s\">").repeated(10'000) + QStringLiteral("x")
                         + QStringLiteral("</p>").repeated(10'000);
    nested10000Ms = parse(state, deep, "ttml");
}
BENCHMARK(BM_TtmlNested10000)->Unit(benchmark::kMicrosecond);

void BM_TtmlOrdinary1MiB(benchmark::State& state)
{
    QString body;
    for (int i = 0; body.size() < (1 << 19); ++i)
        body += QStringLiteral("<p begin=\"%1s\" end=\"%2s\">Line %1<br/>second line</p>\n").arg(i).arg(i + 1);
    parse(state, QStringLiteral("<tt><body><div>") + body + QStringLiteral("</div></body></tt>"), "ttml");
}
BENCHMARK(BM_TtmlOrdinary1MiB)->Unit(benchmark::kMillisecond);

void BM_SamiUnclosedTags(benchmark::State& state)
{
    parse(state, QStringLiteral("<sync ").repeated(100'000), "smi");
}
BENCHMARK(BM_SamiUnclosedTags)->Unit(benchmark::kMillisecond);

void BM_AssOrdinary1MiB(benchmark::State& state)
{
    QString text = QStringLiteral("[Events]\n");
    for (int i = 0; text.size() < (1 << 19); ++i)
        text += QStringLiteral("Dialogue: 0,0:00:%1.00,0:00:%2.00,Default,,0,0,0,,{\\i1}Line{\\i0} %1, with a comma\n")
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 60 + 1, 2, 10, QLatin1Char('0'));
    parse(state, text, "ass");
}
BENCHMARK(BM_AssOrdinary1MiB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qm::bench::runBenchmarks(argc, argv, {}, [] {
        std::printf("hostile TTML refused in %.3f ms (entities) and %.3f ms (nesting) (target: under 100 ms)\n",
                    billionLaughsMs, nested10000Ms);
        return qm::bench::verdict().require(billionLaughsMs < 100 && nested10000Ms < 100,
                                            "hostile TTML refused in under 100 ms");
    });
}
