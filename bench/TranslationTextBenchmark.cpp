// SPDX-License-Identifier: GPL-3.0-or-later
// The translation engine's text work against one QTextBoundaryFinder walk
// over the same text in the same run: cutting a generated 2 MB book into
// 12,000-character chunks with a token estimate for each, and reading plus
// writing back a 5,000-cue SRT file. Each must stay within three walks; the
// counters print both times (ms) and the ratio.
#include "BenchmarkMain.h"
#include "translation/engine/SubtitleDocuments.h"
#include "translation/engine/TextChunking.h"
#include "translation/engine/TokenBudgets.h"

#include <QTextBoundaryFinder>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace qm::TranslationEngine;
using Seconds = std::chrono::duration<double>;

// Paragraphs of sentences of mixed length, some in Cyrillic, to 2 MB.
QString generatedBook()
{
    const QStringList words = {u"river"_qs, u"lantern"_qs, u"Anna"_qs, u"walked"_qs, u"through"_qs, u"the"_qs,
                               u"quiet"_qs, u"городу"_qs, u"ночью"_qs, u"and"_qs, u"remembered"_qs, u"everything"_qs};
    QString book;
    int n = 0;
    // size() counts UTF-16 units of two bytes, so the loop stops at the first paragraph that
    // reaches a million units.
    while (book.size() * 2 < 2'000'000) {
        QStringList sentences;
        // Lengths come from the counters, not from chance, so every run gets the same book: 3 to
        // 11 sentences a paragraph, 6 to 19 words a sentence. Paragraph 10 has 4 sentences; its
        // sentence 2 has 18 words and starts at word 76 % 12 = 4, "through".
        const int sentenceCount = 3 + n % 9;
        for (int s = 0; s < sentenceCount; ++s) {
            QStringList sentence;
            for (int w = 0; w < 6 + (n + s) % 14; ++w)
                sentence.append(words[(n * 7 + s * 3 + w) % words.size()]);
            sentences.append(sentence.join(u' '));
        }
        // The join puts a full stop between sentences only, so the last one gets its own along
        // with the blank line that ends the paragraph.
        book += sentences.join(u". "_qs) + u".\n\n"_qs;
        ++n;
    }
    return book;
}

QString generatedSrt(int cues)
{
    QStringList blocks;
    for (int i = 1; i <= cues; ++i) {
        // Cues start three seconds apart and last two and a half. Cue 1243 starts at 3729 s and
        // reads 01:02:09,000 --> 01:02:11,500.
        const int start = i * 3;
        // The end time reuses the start's hour and minute (%2 and %3). That holds because start is
        // a multiple of 3: its seconds are at most 57, so adding 2 never passes the minute.
        // Another spacing or length would need its own end fields.
        blocks.append(u"%1\n%2:%3:%4,000 --> %2:%3:%5,500\nLine %1 of the film,\nand its second line"_qs.arg(i)
                          .arg(start / 3600, 2, 10, QChar(u'0'))
                          .arg(start / 60 % 60, 2, 10, QChar(u'0'))
                          .arg(start % 60, 2, 10, QChar(u'0'))
                          .arg((start + 2) % 60, 2, 10, QChar(u'0')));
    }
    return blocks.join(u"\n\n"_qs) + u'\n';
}

// Counts the graphemes: the finder starts at position 0, which is not counted, and returns -1 once
// past the end, so an empty text gives 0.
qsizetype boundaryWalk(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

template <typename Work>
double timed(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

// Walk and work take turns within each iteration, so a change in the machine's speed touches both.
// The callable's result is not looked at here, so it must pass it to DoNotOptimize itself.
template <typename Work>
void againstWalk(benchmark::State& state, const std::string& what, const QString& text, Work work)
{
    double workTotal = 0;
    double walkTotal = 0;
    for (auto _ : state) {
        const double walk = timed([&] { benchmark::DoNotOptimize(boundaryWalk(text)); });
        const double spent = timed(work);
        // Only the work is reported as the iteration's time; the registration needs UseManualTime
        // for this to count.
        state.SetIterationTime(spent);
        workTotal += spent;
        walkTotal += walk;
    }
    const double iterations = double(state.iterations());
    state.counters["workMs"] = workTotal / iterations * 1000;
    state.counters["walkMs"] = walkTotal / iterations * 1000;
    state.counters["ratio"] = workTotal / walkTotal;
    qm::bench::ratioAtMost(what + " / boundary walk", workTotal / iterations, walkTotal / iterations, 3.0);
}

void BM_ChunkBookWithEstimates(benchmark::State& state)
{
    const QString book = generatedBook();
    againstWalk(state, "chunks with estimates", book, [&] {
        // Summing the estimates gives each one a use, so the compiler cannot drop the calls.
        int tokens = 0;
        for (const TextPiece& piece : splitIntoChunks(book, 12000))
            tokens += estimateTokens(piece.text);
        benchmark::DoNotOptimize(tokens);
    });
}
BENCHMARK(BM_ChunkBookWithEstimates)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));

void BM_SrtReadAndWriteBack(benchmark::State& state)
{
    const QString srt = generatedSrt(5000);
    // The parsed document goes straight into rendering, so one span covers both directions.
    againstWalk(state, "SRT read and written back", srt, [&] {
        benchmark::DoNotOptimize(renderSubtitleDocument(parseSubtitleDocument(srt), {}, false));
    });
}
BENCHMARK(BM_SrtReadAndWriteBack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));

} // namespace

QM_BENCHMARK_MAIN()
