// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a large research archive against only parsing its bytes and hashing
// them once, in one run. The archive carries one source of 20 million UTF-16
// units, 5,000 passages and 3 counts. Target: the load within 4x of the
// parse plus digest.
#include "BenchmarkMain.h"
#include "BenchmarkTiming.h"
#include "models/SHA256Digest.h"
#include "research/ResearchArchive.h"
#include "research/ResearchEngine.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace qm;

// Cycles through ten words until `units` is reached, so the same length gives the same text on
// each call. The 97 test is consulted only when the 13 test holds, so a paragraph break needs
// both: first at i = 1260 (1260 % 13 = 12, 1260 % 97 = 96), then every 1261 words.
QString generatedText(qsizetype units)
{
    // The accented word ends in e plus a combining accent, two UTF-16 units for one character, so
    // a unit offset can fall inside a character.
    const QStringList words = {"river", "stone", QString::fromUtf8("берег"), "light", "shadow", "wind", "cafe\u0301",
                               "north", QString::fromUtf8("река"), "field"};
    QString text;
    // The last append can overshoot by at most 8 units (a six-letter word and a three-unit
    // separator), which the 16 spare units cover.
    text.reserve(units + 16);
    for (qsizetype i = 0; text.size() < units; ++i) {
        text += words.at(i % words.size());
        text += (i % 13 == 12) ? (i % 97 == 96 ? QStringLiteral(".\n\n") : QStringLiteral(". ")) : QStringLiteral(" ");
    }
    text.truncate(units);
    return text;
}

// Built on the first call and kept, so both benchmarks read the same bytes; main makes that first
// call before timing starts.
QByteArray& archiveBytes()
{
    static QByteArray bytes = [] {
        ResearchSource source;
        source.id = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
        source.displayName = "large.txt";
        source.text = generatedText(20'000'000);
        source.digest = sha256Hex(source.text);
        ResearchDossier dossier;
        dossier.id = QUuid::createUuid();
        dossier.title = "Large";
        dossier.topic = "rivers";
        dossier.sourceIDs = {source.id};
        const std::vector<ResearchChunk> chunks = ResearchEngine::chunks(source);
        dossier.totalChunks = qint64(chunks.size());
        // Marks every other chunk as processed, starting with the first, which leaves the paused
        // run about half done.
        for (std::size_t i = 0; i < chunks.size(); i += 2)
            dossier.processedChunkIDs.append(chunks[i].id);
        dossier.status = ResearchRunStatus::paused;
        // 20,000,000 / 5000 gives a step of 4000; the last passage starts near 19,996,000, leaving
        // room for the forward walks below.
        const qint64 step = source.text.size() / 5000;
        for (qint64 n = 0; n < 5000; ++n) {
            qint64 start = n * step;
            // Moves to the unit after a space, so a passage starts on a whole word; offset 0 stays
            // put.
            while (start > 0 && source.text.at(start - 1) != u' ')
                ++start;
            qint64 end = start + 40;
            // Forty units may end between a letter and its combining accent, so the end grows
            // until the range is accepted.
            while (!ResearchEngine::mapsOntoCharacters(source.text, start, end))
                ++end;
            const qint64 length = end - start;
            dossier.evidence.push_back({ResearchEngine::evidenceID(source, start, length), source.id,
                                        source.text.mid(start, length), start, end,
                                        ResearchEngine::contextBeforeOf(source.text, start),
                                        ResearchEngine::contextAfterOf(source.text, end), ResearchRelation::direct, "r",
                                        QString(), QStringList(), true, source.digest});
        }
        // In the word cycle "north" is followed by "река", so the phrase "north wind" does not
        // occur in the text.
        for (const char* term : {"river", "река", "north wind"})
            dossier.counts.push_back(ResearchEngine::countResult(QString::fromUtf8(term), {source}, false));
        return ResearchArchive{2, dossier, {source}}.encoded();
    }();
    return bytes;
}

// Filled by the benchmarks and read by the check in main; zero means that side did not run.
double loadSeconds = 0;
double parseSeconds = 0;

void BM_ResearchArchiveLoad(benchmark::State& state)
{
    const QByteArray& bytes = archiveBytes();
    loadSeconds = bench::timeIterations(state, bytes.size(), [&] {
        benchmark::DoNotOptimize(ResearchArchive::loadBytes(bytes, {}));
    });
}

void BM_ParseAndDigest(benchmark::State& state)
{
    const QByteArray& bytes = archiveBytes();
    parseSeconds = bench::timeIterations(state, bytes.size(), [&] {
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
        benchmark::DoNotOptimize(SHA256Digest::of(bytes));
    });
}

} // namespace

BENCHMARK(BM_ResearchArchiveLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));
BENCHMARK(BM_ParseAndDigest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

int main(int argc, char** argv)
{
    // The archive is built before any timing.
    const auto prepare = [] { std::printf("archive: %lld bytes\n", static_cast<long long>(archiveBytes().size())); };
    return qm::bench::runBenchmarks(argc, argv, prepare, [] {
        // Also keeps the division below from having a zero divisor.
        if (loadSeconds <= 0 || parseSeconds <= 0) {
            // A side that skipped itself (its program is missing) has no time.
            qm::bench::unmeasured("one side of the comparison did not run");
            return true;
        }
        // The unrounded ratio decides: 4.004 prints as 4.00 yet fails.
        const double ratio = loadSeconds / parseSeconds;
        std::printf("load %.3f s, parse + SHA-256 %.3f s, ratio %.2f (target: at most 4.00) %s\n", loadSeconds,
                    parseSeconds, ratio, ratio <= 4.0 ? "PASS" : "FAIL");
        return ratio <= 4.0;
    });
}
