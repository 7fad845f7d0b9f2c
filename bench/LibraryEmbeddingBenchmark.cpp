// SPDX-License-Identifier: GPL-3.0-or-later
// The library's search by meaning on the real sentence encoder
// (all-MiniLM-L6-v2 in ONNX form, fetched once into the real-model cache and
// checked against its pins), over a generated library of 10,000 transcripts
// of about 1,500 words (fixed seed):
// - embedding throughput: the background indexer embedding the passages of
//   the first items, in passages per second on the machine's cores, beside
//   the same graph run directly through ONNX Runtime's Python package on the
//   same word pieces with the same thread setting (bench/onnxruntime-reference
//   makes its environment), in the same run, alternating. The reference runs
//   the passages in the padded runs the encoder makes of the indexer's
//   batches, and one passage per run for comparison;
// - warm query latency: the hybrid library search (words and meaning, every
//   passage of the 10,000 items embedded) against the lexical search alone.
#include "BenchmarkRun.h"
#include "MachineLoad.h"
#include "MadeUpLibrary.h"
#include "MadeUpVocabulary.h"
#include "library/LibraryEmbeddingIndexer.h"
#include "library/DocumentChunker.h"
#include "library/DocumentIndexer.h"
#include "library/LibrarySource.h"
#include "library/SemanticSearch.h"
#include "platform/embedding/OnnxEmbeddingProvider.h"
#include "platform/embedding/OnnxSentenceEncoder.h"
#include "platform/embedding/WordPieceTokenizer.h"
#include "support/models/RealModelCache.h"
#include "support/models/RealModelPins.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int transcriptCount = 10000;
constexpr int wordsPerTranscript = 1500;
constexpr int vocabularySize = 30000;
constexpr int throughputItems = 24;
constexpr int rounds = 3;
constexpr std::uint32_t seed = 20261229;

double milliseconds(Clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Passage {
    QUuid item;
    QString title;
    QString chunkId;
    QString embedText;
};

std::vector<Passage> passagesOf(const qm::LibrarySearchInput& item)
{
    std::vector<Passage> passages;
    const QString source = qm::librarySourceIdentifiers(item.id).second;
    qm::AssistantRAGChunk chunk;
    chunk.source.displayName = item.title;
    for (const qm::LocatedChunk& located : qm::chunking::locatedChunks(
             item.text, qm::documentIndexing::passageCharacters, qm::documentIndexing::passageOverlap)) {
        chunk.text = located.text;
        passages.push_back({item.id, item.title, qm::documentIndexing::chunkIdentifier(source, located),
                            qm::SemanticSearch::embedText(chunk)});
    }
    return passages;
}

// The word pieces of each passage, as the encoder cuts them, for the
// reference, grouped in the runs the encoder makes: the indexer asks for a
// batch of passages at a time, which the encoder runs longest first within
// its token bound.
bool writeRuns(const QString& path, const QString& vocabularyFile, const std::vector<Passage>& passages,
               std::size_t batchPassages)
{
    QFile vocabulary(vocabularyFile);
    if (!vocabulary.open(QIODevice::ReadOnly))
        return false;
    const auto tokenizer = qm::WordPieceTokenizer::fromVocabulary(vocabulary.readAll());
    QFile out(path);
    if (!tokenizer || !out.open(QIODevice::WriteOnly))
        return false;
    std::vector<std::vector<std::vector<std::int64_t>>> runs;
    for (std::size_t first = 0; first < passages.size(); first += batchPassages) {
        std::vector<std::vector<std::int64_t>> batch;
        std::vector<std::size_t> counts;
        for (std::size_t i = first; i < std::min(passages.size(), first + batchPassages); ++i) {
            batch.push_back(tokenizer->encode(passages[i].embedText, 256));
            counts.push_back(batch.back().size());
        }
        for (const auto& group :
             qm::OnnxSentenceEncoder::runsFor(counts, qm::OnnxSentenceEncoder::defaultPaddedTokensPerRun)) {
            runs.emplace_back();
            for (const std::size_t index : group)
                runs.back().push_back(batch[index]);
        }
    }
    const auto number = [&](quint32 value) { out.write(reinterpret_cast<const char*>(&value), 4); };
    number(quint32(runs.size()));
    for (const auto& run : runs) {
        number(quint32(run.size()));
        for (const auto& ids : run) {
            number(quint32(ids.size()));
            out.write(reinterpret_cast<const char*>(ids.data()), qint64(ids.size() * sizeof(std::int64_t)));
        }
    }
    return true;
}

// Passages per second of the reference, one per run and in the encoder's
// runs; none when it cannot run.
std::optional<std::pair<double, double>> reference(const QString& python, const QString& model, const QString& runs)
{
    QProcess process;
    process.start(python, {QStringLiteral(QM_SOURCE_DIR) + QStringLiteral("/bench/onnx-embedding-reference.py"), model,
                           runs, QStringLiteral("0")});
    if (!process.waitForFinished(1'800'000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s", process.readAllStandardError().constData());
        return std::nullopt;
    }
    const QStringList figures = QString::fromUtf8(process.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    if (figures.size() != 2)
        return std::nullopt;
    return std::pair(figures[0].toDouble(), figures[1].toDouble());
}

std::shared_ptr<qm::OnnxEmbeddingProvider> providerOver(const QString& model, const QString& vocabulary)
{
    qm::OnnxEmbeddingProvider::Model served;
    served.languages = {QStringLiteral("en")};
    served.maximumTokens = 256;
    served.locate = [=] { return std::optional(qm::OnnxEmbeddingProvider::EncoderFiles{model, vocabulary}); };
    return std::make_shared<qm::OnnxEmbeddingProvider>(std::vector{served});
}

// The background indexer over these items, from nothing to done: passages per second.
double indexerThroughput(const std::shared_ptr<qm::OnnxEmbeddingProvider>& provider,
                         const std::vector<qm::LibrarySearchInput>& items, qm::LocalComputeCoordinator& coordinator,
                         std::size_t& passages)
{
    qm::LibraryEmbeddingIndexer::Options options;
    options.vectors = std::make_shared<qm::LibraryVectors>(std::nullopt);
    options.embeddings = provider;
    options.languages = {QStringLiteral("en")};
    qm::LibraryEmbeddingIndexer indexer(options, coordinator);
    const auto start = Clock::now();
    indexer.setItems(items);
    indexer.waitUntilIdle(1h);
    const double seconds = milliseconds(Clock::now() - start) / 1000;
    passages = indexer.passagesEmbedded();
    return double(passages) / seconds;
}

// The provider alone on the same passages, asked a batch at a time as the
// indexer asks: passages per second, without the indexer's own work (cutting,
// fingerprints, the permit, storing the vectors).
double encoderThroughput(const qm::OnnxEmbeddingProvider& provider, const std::vector<Passage>& passages,
                         std::size_t batchPassages)
{
    const auto start = Clock::now();
    for (std::size_t first = 0; first < passages.size(); first += batchPassages) {
        QStringList texts;
        for (std::size_t i = first; i < std::min(passages.size(), first + batchPassages); ++i)
            texts.append(passages[i].embedText);
        benchmark::DoNotOptimize(provider.vectors(QStringLiteral("en"), texts));
    }
    return double(passages.size()) / (milliseconds(Clock::now() - start) / 1000);
}

// Throughput: the indexer and the reference on the same passages, alternating.
void measureThroughput(const std::shared_ptr<qm::OnnxEmbeddingProvider>& provider,
                       const std::vector<qm::LibrarySearchInput>& sample, const std::vector<Passage>& samplePassages,
                       qm::LocalComputeCoordinator& coordinator, const QString& python, const QString& model,
                       const QString& tokens)
{
    std::vector<double> ours, encoder, theirs, theirsBatched;
    std::size_t embedded = 0;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(indexerThroughput(provider, sample, coordinator, embedded));
        encoder.push_back(encoderThroughput(*provider, samplePassages,
                                            std::size_t(qm::LibraryEmbeddingIndexer::Options().batchPassages)));
        if (const auto figures = reference(python, model, tokens)) {
            theirs.push_back(figures->first);
            theirsBatched.push_back(figures->second);
        }
    }
    std::printf("machine load (1, 5, 15 minutes): %s", qm::bench::machineLoad().constData());
    std::printf("embedding throughput over %zu passages (%d items), median of %d rounds:\n", embedded,
                throughputItems, rounds);
    std::printf("  background indexer: %.1f passages/s; the encoder alone, asked as the indexer asks: %.1f passages/s\n",
                median(ours), median(encoder));
    if (theirs.empty()) {
        qm::bench::unmeasured("the ONNX Runtime reference did not run: make it with bench/onnxruntime-reference");
    } else {
        const double ratio = median(ours) / median(theirsBatched);
        std::printf("  ONNX Runtime (Python), in the same runs: %.1f passages/s; one per run: %.1f passages/s\n",
                    median(theirsBatched), median(theirs));
        std::printf("  ratio to the same runs: %.2f (target at least 0.90); to one per run: %.2f\n", ratio,
                    median(ours) / median(theirs));
        qm::bench::verdict().require(ratio >= 0.9, "indexer throughput at least 0.90 of ONNX Runtime's");
    }
}

// Every passage of the library with a vector (the sample's real vectors,
// each stored again with a little noise of its own, since real passages
// seldom share a similarity), so the meaning ranking scores them all.
std::shared_ptr<qm::LibraryVectors> noisyVectors(const qm::OnnxEmbeddingProvider& provider,
                                                 const std::vector<qm::LibrarySearchInput>& library,
                                                 const std::vector<Passage>& samplePassages, std::mt19937& random,
                                                 std::size_t& stored)
{
    const auto vectors = std::make_shared<qm::LibraryVectors>(std::nullopt);
    const auto probe = provider.vector(QStringLiteral("en"),
        QString::fromLatin1(qm::LibraryEmbeddingIndexer::probeText));
    const QString modelKey = vectors->modelFor(std::vector<float>(probe->begin(), probe->end()));
    vectors->setLanguageModel(QStringLiteral("en"), modelKey);
    std::vector<std::vector<float>> real;
    for (std::size_t i = 0; i < std::min<std::size_t>(samplePassages.size(), 64); ++i) {
        const auto vector = provider.vector(QStringLiteral("en"), samplePassages[i].embedText);
        real.emplace_back(vector->begin(), vector->end());
    }
    stored = 0;
    std::normal_distribution<float> noise(0.0f, 0.01f);
    for (const auto& item : library) {
        QStringList ids;
        for (const Passage& passage : passagesOf(item)) {
            std::vector<float> vector = real[stored++ % real.size()];
            for (float& value : vector)
                value += noise(random);
            vectors->put(item.id, item.title, passage.chunkId, modelKey, std::move(vector));
            ids.append(passage.chunkId);
        }
        vectors->finish({item.id, item.title, "bench", ids});
    }
    return vectors;
}

// Warm queries over the whole library, lexical alone and hybrid; whether the
// hybrid one stays within three times the lexical one.
bool measureQueries(const std::shared_ptr<qm::OnnxEmbeddingProvider>& provider,
                    qm::LocalComputeCoordinator& coordinator, const std::vector<qm::LibrarySearchInput>& library,
                    const QStringList& words, const std::shared_ptr<qm::LibraryVectors>& vectors, std::size_t stored)
{
    qm::SemanticSearch hybrid(qm::SemanticSearch::Options{std::nullopt, provider, {}, vectors}, coordinator);
    qm::SemanticSearch lexical(qm::SemanticSearch::Options{std::nullopt, nullptr, {}}, coordinator);
    const QStringList queries = {words[40], words[400], words[4000], words[120] + " " + words[3000],
                                 words[900] + " " + words[15000], words[60] + " " + words[700] + " " + words[9000],
                                 QStringLiteral("what did they decide about the budget for next year")};
    hybrid.rankedMatches(queries.first(), library);
    lexical.rankedMatches(queries.first(), library);
    std::vector<double> hybridTimes, lexicalTimes, queryEmbeddingTimes;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& query : queries) {
            auto start = Clock::now();
            benchmark::DoNotOptimize(provider->vector(QStringLiteral("en"), query));
            queryEmbeddingTimes.push_back(milliseconds(Clock::now() - start));
            start = Clock::now();
            benchmark::DoNotOptimize(lexical.rankedMatches(query, library));
            lexicalTimes.push_back(milliseconds(Clock::now() - start));
            start = Clock::now();
            benchmark::DoNotOptimize(hybrid.rankedMatches(query, library));
            hybridTimes.push_back(milliseconds(Clock::now() - start));
        }
    }
    std::printf("machine load (1, 5, 15 minutes): %s", qm::bench::machineLoad().constData());
    std::printf("warm query over %d items, %zu passages with vectors (%.0f MiB):\n", transcriptCount, stored,
                double(vectors->memoryBytes()) / (1024.0 * 1024.0));
    const double queryRatio = median(hybridTimes) / median(lexicalTimes);
    std::printf("  lexical alone: median %.1f ms; hybrid: median %.1f ms; ratio %.2f (target at most 3)\n",
                median(lexicalTimes), median(hybridTimes), queryRatio);
    std::printf("  of which the query's embedding alone: median %.1f ms\n", median(queryEmbeddingTimes));
    return queryRatio <= 3.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (qm::bench::isShortRun())
        return qm::bench::skipped("the search by meaning runs on the real sentence encoder, in the full run only");
    const qm::test::RealModelFetch model = qm::test::RealModelCache::fetch(qm::test::pins::miniLmEncoder());
    const qm::test::RealModelFetch vocabulary = qm::test::RealModelCache::fetch(qm::test::pins::miniLmVocabulary());
    if (!model || !vocabulary) {
        if (model.failed || vocabulary.failed) {
            std::printf("failed: %s\n", qPrintable(!model ? model.reason : vocabulary.reason));
            return 1;
        }
        return qm::bench::skipped(qPrintable(!model ? model.reason : vocabulary.reason));
    }
    const QString python = qEnvironmentVariable("QM_ONNXRUNTIME_PYTHON",
        QStringLiteral(QM_BUILD_DIR) + QStringLiteral("/reference/onnxruntime-venv/bin/python"));

    std::mt19937 random(seed);
    const QStringList words = qm::bench::makeVocabulary(random, vocabularySize);
    const std::vector<qm::LibrarySearchInput> library
        = qm::bench::makeLibrary(words, random, transcriptCount, wordsPerTranscript);
    auto coordinator = qm::LocalComputeCoordinator::create();
    const auto provider = providerOver(*model.path, *vocabulary.path);
    provider->vector(QStringLiteral("en"), QStringLiteral("warm the model up")); // loads the graph

    // The passages of the throughput's sample.
    const std::vector<qm::LibrarySearchInput> sample(library.begin(), library.begin() + throughputItems);
    std::vector<Passage> samplePassages;
    for (const auto& item : sample)
        for (Passage& passage : passagesOf(item))
            samplePassages.push_back(std::move(passage));
    QTemporaryDir scratch;
    const QString tokens = scratch.filePath(QStringLiteral("runs.bin"));
    if (!writeRuns(tokens, *vocabulary.path, samplePassages,
                   std::size_t(qm::LibraryEmbeddingIndexer::Options().batchPassages)))
        return 1;
    // "--queries" leaves the throughput out, "--throughput" the queries: on a
    // loaded machine each takes long.
    if (!QCoreApplication::arguments().contains(QStringLiteral("--queries")))
        measureThroughput(provider, sample, samplePassages, *coordinator, python, *model.path, tokens);

    if (QCoreApplication::arguments().contains(QStringLiteral("--throughput")))
        return qm::bench::verdict().status(false);
    // Warm queries: every passage of the library has a vector.
    std::size_t stored = 0;
    const std::shared_ptr<qm::LibraryVectors> vectors = noisyVectors(*provider, library, samplePassages, random, stored);
    return qm::bench::statusOf(measureQueries(provider, *coordinator, library, words, vectors, stored));
}
