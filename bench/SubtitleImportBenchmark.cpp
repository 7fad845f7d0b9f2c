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

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void parse(benchmark::State& state, const QString& text, const char* extension)
{
    const long before = peakKilobytes();
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(qm::SubtitleImport::parse(text, QString::fromLatin1(extension)));
        } catch (const qm::DocumentExtractor::Error&) {
        }
    }
    state.counters["peakGrowthKB"] = double(peakKilobytes() - before);
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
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
    parse(state, laughs(), "ttml");
}
BENCHMARK(BM_TtmlBillionLaughs)->Unit(benchmark::kMicrosecond);

void BM_TtmlNested10000(benchmark::State& state)
{
    const QString deep = QStringLiteral("<p begin=\"1s\" end=\"2s\">").repeated(10'000) + QStringLiteral("x")
                         + QStringLiteral("</p>").repeated(10'000);
    parse(state, deep, "ttml");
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

QM_BENCHMARK_MAIN()
