// SPDX-License-Identifier: GPL-3.0-or-later
// Two sizes of library (timed segments, a quarter of the items in 100
// folders): "long", 10,000 transcripts of 2,000 words, and "many", 100,000
// transcripts of 300 words, each in two fixtures: words drawn from a made-up
// Zipf vocabulary (fixed seed), and "-english", runs of English text from
// random places in the King James Bible of Debian's bible-kjv packages (or
// the text file QM_BENCH_ENGLISH_TEXT names).
// For each, the benchmark starts the library store in fresh processes of its
// own: first with no index (made from the record files: the build from
// nothing), then with the index the first start left, running a list of
// ranked queries over rare and common words and a list of literal queries,
// and last with no index again, searching as soon as the list is complete
// (a query while the index is being written). For each start it prints the
// time until the first items and all items are listed, the longest stall of
// the main thread meanwhile and the resident memory. SQLite's FTS5 is then
// given the same texts in the same run: its build time and size, its bm25()
// ranked queries over the same list, and its trigram index and grep for the
// literal queries, beside ours. The list's own main-thread work as the
// queries are typed is measured as well. The machine's load is printed at
// each round's start and end; with --rounds N the rounds alternate whether
// FTS5 runs before or after ours. The short run (QM_BENCH_SHORT) lists 100
// and 1,000 items once.
//
// Usage: qm_library_scale_benchmark [--keep] [--rounds N]
//     [long|many|long-english|many-english]... (default: all four).
// With --keep each case's folder (records, index, FTS5 databases) is left in
// place and named, so that a start can be run again on it under a profiler:
// qm_library_scale_benchmark --start FOLDER ITEMS list|search|indexing|profile|profile-literal|typing
// (profile: the ranked queries, or those of FOLDER/queries-profile.txt, thirty
// times over; profile-literal: each literal query ten times over; typing: the
// list's work as the queries are typed, the event loop running between them).
#include "BenchmarkHome.h"
#include "BenchmarkRun.h"
#include "LibraryCutCost.h"
#include "LibraryScaleFixture.h"
#include "LibraryScaleReference.h"
#include "LibraryTypedQueries.h"
#include "MachineLoad.h"
#include "base/Clock.h"
#include "library/HistoryStore.h"
#include "library/LiteralCandidates.h"
#include "library/SemanticSearch.h"
#include "library/view/FoldedTitles.h"
#include "library/view/LibraryListModel.h"
#include "library/view/LibraryLiteralMatching.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>

#include <malloc.h>

namespace {

using qm::bench::measureGrep;
using qm::bench::mibOfFiles;
using qm::bench::msSince;
using qm::bench::threadCpuMs;

using qm::bench::Library;
using qm::bench::Queries;
using qm::bench::Scale;

constexpr Scale longItems{"long", 10'000, 2'000, 100};
constexpr Scale manyItems{"many", 100'000, 300, 15};
constexpr qint64 stallLimitMs = 50;

// The figures a child start prints, one "name value" a line.
using Figures = QHash<QString, double>;

void print(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
}

void print(const QString& name, double value)
{
    std::printf("%s %.3f\n", qPrintable(name), value);
}

// The CPU time of every thread of the process: the literal matching's
// helper threads included.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double statusMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double residentMiB()
{
    return statusMiB("VmRSS:");
}

// The resident pages of the process's maps of `file` ("/proc/self/smaps").
double mappedMiB(const QString& file)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray path = QFile::encodeName(QFileInfo(file).canonicalFilePath());
    double kib = 0;
    bool inFile = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // A map's first line is its address range, and its path at the end.
        const QByteArray first = line.left(line.indexOf(' '));
        const bool range = first.contains('-') && std::all_of(first.begin(), first.end(), [](char c) {
            return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        });
        if (range)
            inFile = !path.isEmpty() && line.endsWith(path);
        else if (inFile && line.startsWith("Rss:"))
            kib += line.mid(4).trimmed().split(' ').value(0).toDouble();
    }
    return kib / 1024.0;
}

// What the allocator has handed out and not had back, in every arena: the
// resident memory less what it keeps free.
double heapInUseMiB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

double peakResidentMiB()
{
    return statusMiB("VmHWM:");
}

QStringList readQueries(const QString& home, const char* kind)
{
    QFile file(home + QStringLiteral("/queries-%1.txt").arg(QLatin1String(kind)));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void writeQueries(const QString& home, const char* kind, const QStringList& queries)
{
    QFile file(home + QStringLiteral("/queries-%1.txt").arg(QLatin1String(kind)));
    file.open(QIODevice::WriteOnly);
    file.write(queries.join(QLatin1Char('\n')).toUtf8());
}

qm::HistoryStore::Dependencies dependenciesIn(const QString& home)
{
    qm::HistoryStore::Dependencies dependencies;
    dependencies.directory = home + QStringLiteral("/history");
    dependencies.mirrorDirectory = home + QStringLiteral("/mirror");
    dependencies.indexFile = home + QStringLiteral("/.cache/Quillmarsh/library-index.sqlite");
    return dependencies;
}

std::vector<qm::LibrarySearchInput> inputsOf(const qm::HistoryStore& store)
{
    std::vector<qm::LibrarySearchInput> inputs;
    inputs.reserve(store.items().size());
    for (const qm::HistoryItem& item : store.items())
        inputs.push_back(qm::LibrarySearchInput::of(item, store.directory()));
    return inputs;
}

// The ranked queries as the list runs them: from the index while it holds
// exactly the listed items.
void runRankedQueries(qm::HistoryStore& store, const QString& home)
{
    auto coordinator = qm::LocalComputeCoordinator::create();
    qm::SemanticSearch engine(qm::SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
    const std::vector<qm::LibrarySearchInput> inputs = inputsOf(store);
    const QString index = store.indexIsCurrent() ? store.indexFile() : QString();
    const QStringList first = readQueries(home, "first");
    QElapsedTimer firstTimer;
    firstTimer.start();
    engine.rankedMatches(first.value(0), inputs, index);
    print("firstRankedMs", msSince(firstTimer));
    const QStringList ranked = readQueries(home, "ranked");
    double cpu = 0;
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        QElapsedTimer warm;
        warm.start();
        const double cpuStart = threadCpuMs();
        const auto matches = engine.rankedMatches(ranked[i], inputs, index);
        const double cpuMs = threadCpuMs() - cpuStart;
        cpu += cpuMs;
        print(QStringLiteral("rankedMs.%1").arg(i), msSince(warm));
        print(QStringLiteral("rankedCpuMs.%1").arg(i), cpuMs);
        print(QStringLiteral("rankedFound.%1").arg(i), matches ? double(matches->size()) : -1);
    }
    print("rankedCpuMs", cpu);
    print("indexedSearches", double(engine.indexedSearches()));
    print("searchedResidentMiB", residentMiB());
    // The index's pages the readers map count as resident while mapped, as
    // the kernel's cache of the file, which it takes back at need without a
    // write: the limit holds the process's own memory, without them.
    print("searchedMappedMiB", mappedMiB(store.indexFile()));
    print("searchedHeapMiB", heapInUseMiB());
}

// The ranked list many times over, after a first query: what a profiler
// records is then mostly the warm queries.
void repeatRankedQueries(qm::HistoryStore& store, const QString& home)
{
    auto coordinator = qm::LocalComputeCoordinator::create();
    qm::SemanticSearch engine(qm::SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
    const std::vector<qm::LibrarySearchInput> inputs = inputsOf(store);
    const QString index = store.indexIsCurrent() ? store.indexFile() : QString();
    engine.rankedMatches(readQueries(home, "first").value(0), inputs, index);
    // A list of queries of its own (queries-profile.txt), else the ranked list.
    QStringList ranked = readQueries(home, "profile");
    if (ranked.isEmpty())
        ranked = readQueries(home, "ranked");
    QElapsedTimer timer;
    timer.start();
    constexpr int rounds = 30;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& query : ranked)
            engine.rankedMatches(query, inputs, index);
    }
    print("repeatedRankedMs", msSince(timer) / rounds);
}

// Literal matching as the list runs it: the snaps and the folded titles are
// taken on the main thread, the matching runs over them.
void runLiteralQueries(qm::HistoryStore& store, const QString& home)
{
    const QString index = store.indexIsCurrent() ? store.indexFile() : QString();
    QElapsedTimer snapsTimer;
    snapsTimer.start();
    std::vector<qm::LibrarySearchSnap> snaps;
    snaps.reserve(store.items().size());
    for (const qm::HistoryItem& item : store.items())
        snaps.push_back(qm::LibrarySearchSnap::of(item, store.directory()));
    const qm::FoldedTitles titles(store.items());
    print("snapsMs", msSince(snapsTimer));
    // The first query reads what the matching keeps of the index.
    QElapsedTimer firstTimer;
    firstTimer.start();
    qm::literalMatches(snaps, QStringLiteral("warm"), store.literalCandidates(), index, [] { return false; });
    print("firstLiteralMs", msSince(firstTimer));
    const QStringList literal = readQueries(home, "literal");
    for (qsizetype i = 0; i < literal.size(); ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processCpuMs();
        const std::optional<std::vector<bool>> named = titles.holding(literal[i]);
        const QSet<QUuid> found = qm::literalMatches(snaps, literal[i], store.literalCandidates(), index,
            [] { return false; }, {}, named ? &*named : nullptr);
        print(QStringLiteral("literalCpuMs.%1").arg(i), processCpuMs() - cpuStart);
        print(QStringLiteral("literalMs.%1").arg(i), msSince(timer));
        print(QStringLiteral("literalFound.%1").arg(i), double(found.size()));
        print(QStringLiteral("literalPassed.%1").arg(i), double(store.literalCandidates().lastPassed()));
    }
    print("literalKeptMiB", store.literalCandidates().memoryBytes() / (1024.0 * 1024));
    print("literalResidentMiB", residentMiB());
}

// The literal list many times over, after a first query, for a profiler.
void repeatLiteralQueries(qm::HistoryStore& store, const QString& home)
{
    const QString index = store.indexIsCurrent() ? store.indexFile() : QString();
    std::vector<qm::LibrarySearchSnap> snaps;
    snaps.reserve(store.items().size());
    for (const qm::HistoryItem& item : store.items())
        snaps.push_back(qm::LibrarySearchSnap::of(item, store.directory()));
    const qm::FoldedTitles titles(store.items());
    qm::literalMatches(snaps, QStringLiteral("warm"), store.literalCandidates(), index, [] { return false; });
    const QStringList literal = readQueries(home, "literal");
    constexpr int rounds = 10;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processCpuMs();
        for (int round = 0; round < rounds; ++round) {
            // The titles as the list asks about them, in their folded bytes at once.
            const std::optional<std::vector<bool>> named = titles.holding(literal[i]);
            qm::literalMatches(snaps, literal[i], store.literalCandidates(), index, [] { return false; }, {},
                named ? &*named : nullptr);
        }
        print(QStringLiteral("repeatedLiteralMs.%1").arg(i), msSince(timer) / rounds);
        print(QStringLiteral("repeatedLiteralCpuMs.%1").arg(i), (processCpuMs() - cpuStart) / rounds);
    }
}

// The list's own work on the main thread as the queries are typed letter by
// letter, with the ranking by meaning on and the event loop running between
// the letters (LibraryTypedQueries.h).
void typeQueries(qm::HistoryStore& store, const QString& home)
{
    auto coordinator = qm::LocalComputeCoordinator::create();
    qm::SemanticSearch engine(qm::SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
    qm::LibraryListModel list(store, qm::Clock::system(), &engine);
    list.setSemantic(true);
    qm::bench::TypedQueries typing;
    // A letter every 40 ms (every 5 in the short run, which only checks that the measure runs).
    const qm::bench::TypedFigures typed = typing.type(list, readQueries(home, "literal") + readQueries(home, "ranked"),
        std::chrono::milliseconds(qm::bench::sized(40, 5)));
    print("typedQueries", typed.typed);
    print("typedSlowestMs", typed.slowestSetMs);
    print("typedSlowestCpuMs", typed.slowestSetCpuMs);
    std::fprintf(stderr, "the slowest change of the query: %s\n", qPrintable(typed.slowestSet));
    print("typedMedianMs", typed.medianSetMs);
    print("typedTurnMs", typed.slowestTurnMs);
    print("typedTurnCpuMs", typed.slowestTurnCpuMs);
    print("typedTakes", typed.takes);
    print("typedMissing", typed.missing);
}

// One start of the store, in this process. `mode`: "list" (listing, and
// waiting for the index), "search" (the queries after listing), "profile"
// (the ranked queries repeated) or
// "indexing" (a ranked and a literal query once listed, while the index is
// written).
int start(const QString& home, int itemCount, const QString& mode)
{
    qint64 longest = 0;
    double longestEndedMs = 0; // when the longest stall ended, from the start
    // The most CPU time the main thread spent between two ticks: on a loaded
    // machine a stall is mostly the wait for a processor.
    double longestCpuMs = 0;
    double cpuAtTick = threadCpuMs();
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QElapsedTimer listing;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (const qint64 stall = sinceTick.restart(); stall > longest) {
            longest = stall;
            longestEndedMs = msSince(listing);
        }
        const double cpu = threadCpuMs();
        longestCpuMs = std::max(longestCpuMs, cpu - cpuAtTick);
        cpuAtTick = cpu;
    });
    listing.start();
    sinceTick.start();
    ticks.start(1);
    qm::HistoryStore store(dependenciesIn(home));
    double firstListedMs = -1;
    QObject::connect(&store, &qm::HistoryStore::itemsChanged, [&] {
        if (firstListedMs < 0 && store.itemCount() > 0)
            firstListedMs = msSince(listing);
    });
    QEventLoop loop;
    QObject::connect(&store, &qm::HistoryStore::isLoadingChanged, &loop, &QEventLoop::quit);
    if (store.isLoading())
        loop.exec();
    const double listedMs = msSince(listing);
    longest = std::max(longest, sinceTick.elapsed());
    if (store.itemCount() != itemCount) {
        std::fprintf(stderr, "listed %d items of %d\n", store.itemCount(), itemCount);
        return 1;
    }
    print("listedMs", listedMs);
    print("firstListedMs", firstListedMs);
    print("listedResidentMiB", residentMiB());
    print("listedHeapMiB", heapInUseMiB());
    // Those figures are this benchmark's own work on the main thread, not
    // the store's, and are not counted as a stall: after a start of 100,000
    // items they took 72 ms, the allocator's walk of its heap (mallinfo2)
    // among them.
    sinceTick.restart();
    if (mode == QLatin1String("indexing")) {
        ticks.stop();
        // Typed at once, before the index holds every posting.
        print("indexCurrentAtQuery", store.indexIsCurrent() ? 1 : 0);
        auto coordinator = qm::LocalComputeCoordinator::create();
        qm::SemanticSearch engine(qm::SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
        // As the list asks: from the index once it is current, else from
        // what it holds so far and a bounded scan of the other texts.
        const bool current = store.indexIsCurrent();
        const QString query = readQueries(home, "ranked").value(5);
        QElapsedTimer timer;
        timer.start();
        double leftOut = 0;
        double found = -1;
        if (current) {
            const auto matches = engine.rankedMatches(query, inputsOf(store), store.indexFile());
            found = matches ? double(matches->size()) : -1;
        } else if (const auto incomplete = engine.matchesWhileIndexing(query, inputsOf(store), store.indexFile())) {
            found = double(incomplete->matches.size());
            leftOut = double(incomplete->itemsLeftOut);
        }
        print("duringIndexingMs", msSince(timer));
        print("duringIndexingFound", found);
        print("duringIndexingLeftOut", leftOut);
        print("duringIndexingPeakMiB", peakResidentMiB());
        store.stopIndexing();
        return 0;
    }
    // The postings are written after the list is complete, on the index's
    // worker; the main thread stays free meanwhile (waitForIndex would hold
    // it). A failed write removes the index and the store stops filling it:
    // the wait ends there, and the changes handed over after the postings
    // (none in this start) are waited for at once.
    while (!store.indexIsCurrent() && store.indexIsBeingFilled()) {
        QEventLoop wait;
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        wait.exec();
    }
    store.waitForIndex();
    ticks.stop();
    if (!store.indexIsCurrent()) {
        std::fprintf(stderr, "the store gave its index up at %.0f ms, before it held every item"
                             " (a failed write removes it; the store's log above says why)\n",
            msSince(listing));
        return 1;
    }
    print("indexedMs", msSince(listing));
    print("stallMs", double(longest));
    print("stallCpuMs", longestCpuMs);
    print("stallEndedMs", longestEndedMs);
    print("indexMiB", mibOfFiles(store.indexFile()));
    if (mode == QLatin1String("profile")) {
        repeatRankedQueries(store, home);
        return 0;
    }
    if (mode == QLatin1String("typing")) {
        typeQueries(store, home);
        return 0;
    }
    if (mode == QLatin1String("profile-literal")) {
        repeatLiteralQueries(store, home);
        return 0;
    }
    if (mode == QLatin1String("search")) {
        runRankedQueries(store, home);
        runLiteralQueries(store, home);
        typeQueries(store, home);
        print("peakResidentMiB", peakResidentMiB());
    }
    return 0;
}

Figures startInChild(const QString& home, const Scale& scale, const char* mode)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--start"), home, QString::number(scale.items), QLatin1String(mode)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return {};
    Figures figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            figures.insert(QString::fromUtf8(parts[0]), parts[1].toDouble());
    }
    return figures;
}

void removeIndex(const QString& home)
{
    const QString file = dependenciesIn(home).indexFile;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// The limits of each case: the 10,000 long items keep their earlier ones,
// the 100,000 short items have the ones of their own.
struct Limits {
    double firstListedMs;
    double listedMs;
    double residentMiB;
    double literalMs; // of the CPU time of every thread
    double duringIndexingMs; // a ranked query before the postings exist
    double duringIndexingMiB; // the peak resident memory of that start
};

Limits limitsOf(const Scale& scale)
{
    if (scale.items >= 100'000)
        return {500, 2'000, 400, 1e9, 1e9, 1e9};
    return {1'000, 1'000, 300, 50, 1'000, 300};
}

// The FTS5 figures first in odd rounds and last in even ones, so that a
// neighbour's load on a shared machine falls on both alike.
struct CaseRun {
    const Scale& scale;
    bool keep;
    int round;
    const QStringList& english;
};

// Runs one case: whether every figure is within its limit; none when a
// start failed.
std::optional<bool> runCase(const CaseRun& run)
{
    const Scale& scale = run.scale;
    QTemporaryDir home;
    home.setAutoRemove(!run.keep);
    const QString plain = home.path() + QStringLiteral("/plain");
    QDir().mkpath(home.path() + QStringLiteral("/history"));
    QDir().mkpath(plain);
    QElapsedTimer generation;
    generation.start();
    const Library library = generateLibrary(scale, home.path() + QStringLiteral("/history"), plain, run.english);
    const Queries queries = queriesFor(library);
    // The list is newest first and the generator made the newest last.
    const QString firstQuery = library.texts[scale.items / 2].section(QLatin1Char(' '), 40, 41);
    writeQueries(home.path(), "first", {firstQuery});
    writeQueries(home.path(), "ranked", queries.ranked);
    writeQueries(home.path(), "literal", queries.literal);
    std::printf("\n== %s%s, round %d: %d records of %d words (%s), generated in %.0f ms; load %s", scale.name,
        scale.english ? "-english" : "", run.round, scale.items, scale.words,
        scale.english ? "English text" : "made-up Zipf vocabulary", msSince(generation),
        qm::bench::machineLoad().constData());
    qm::bench::printCutCost(library.texts);
    std::fflush(stdout);

    const bool referenceFirst = run.round % 2 == 1;
    qm::bench::Fts5Figures fts5;
    if (referenceFirst)
        fts5 = qm::bench::measureFts5(home.path(), library.texts, firstQuery, queries);
    const Figures rebuild = startInChild(home.path(), scale, "list");
    const Figures indexed = startInChild(home.path(), scale, "search");
    removeIndex(home.path());
    const Figures during = startInChild(home.path(), scale, "indexing");
    if (rebuild.isEmpty() || indexed.isEmpty() || during.isEmpty()) {
        std::fprintf(stderr, "a start failed\n");
        return std::nullopt;
    }
    if (!referenceFirst)
        fts5 = qm::bench::measureFts5(home.path(), library.texts, firstQuery, queries);
    std::printf("load after the round %s", qm::bench::machineLoad().constData());
    const Limits limits = limitsOf(scale);
    bool met = true;
    const auto check = [&met](bool within) {
        met = met && within;
        return within ? "" : "  MISSED";
    };

    std::printf("start without an index (build from nothing): first items listed %.0f ms, all listed %.0f ms,"
                " longest main-thread stall %.0f ms (limit %lld)%s (the main thread's CPU within one stall at most"
                " %.1f ms), index complete at %.0f ms (FTS5 made in %.0f ms: %.1fx, limit 3x)%s\n",
        rebuild["firstListedMs"], rebuild["listedMs"], rebuild["stallMs"], static_cast<long long>(stallLimitMs),
        check(rebuild["stallMs"] <= stallLimitMs), rebuild["stallCpuMs"], rebuild["indexedMs"], fts5.madeMs,
        rebuild["indexedMs"] / fts5.madeMs, check(rebuild["indexedMs"] <= 3 * fts5.madeMs));
    std::printf("start with the index: first items listed %.0f ms (limit %.0f)%s, all listed %.0f ms (limit %.0f)%s,"
                " longest main-thread stall %.0f ms (limit %lld)%s (CPU at most %.1f ms), resident %.0f MiB;"
                " FTS5 reads every row's id, date, title and preview in %.0f ms\n",
        indexed["firstListedMs"], limits.firstListedMs, check(indexed["firstListedMs"] <= limits.firstListedMs),
        indexed["listedMs"], limits.listedMs, check(indexed["listedMs"] <= limits.listedMs), indexed["stallMs"],
        static_cast<long long>(stallLimitMs), check(indexed["stallMs"] <= stallLimitMs), indexed["stallCpuMs"],
        indexed["listedResidentMiB"], fts5.metadataMs);
    std::printf("index size %.0f MiB, FTS5 %.0f MiB (%.2fx, limit 1.5x)%s; FTS5 trigram %.0f MiB, made in %.0f ms\n",
        indexed["indexMiB"], fts5.sizeMiB, indexed["indexMiB"] / fts5.sizeMiB,
        check(indexed["indexMiB"] <= 1.5 * fts5.sizeMiB), fts5.trigramSizeMiB, fts5.trigramMadeMs);
    std::printf("first ranked query %.1f ms, FTS5 %.1f ms\n", indexed["firstRankedMs"], fts5.firstMs);
    for (qsizetype i = 0; i < queries.ranked.size(); ++i) {
        const double ours = indexed[QStringLiteral("rankedMs.%1").arg(i)];
        const double cpu = indexed[QStringLiteral("rankedCpuMs.%1").arg(i)];
        const double theirs = fts5.rankedMs[std::size_t(i)];
        // A word in no item is answered from the postings alone.
        const double limit = queries.ranked[i] == QLatin1String("zyxwvut") ? 5 : 3 * theirs + 5;
        std::printf("  ranked \"%s\": %.1f ms (%.1f ms of the thread's CPU; %.0f found), FTS5 %.2f ms,"
                    " limit %.1f ms of CPU%s\n",
            qPrintable(queries.ranked[i]), ours, cpu, indexed[QStringLiteral("rankedFound.%1").arg(i)], theirs, limit,
            check(cpu <= limit));
    }
    if (indexed["indexedSearches"] != queries.ranked.size() + 1)
        std::printf("  the searches read the texts, not the index%s\n", check(false));
    const double ownResidentMiB = indexed["searchedResidentMiB"] - indexed["searchedMappedMiB"];
    std::printf("resident after the ranked queries %.0f MiB (limit %.0f)%s, with the mapped pages of files %.0f MiB,"
                " peak %.0f MiB\n",
        ownResidentMiB, limits.residentMiB, check(ownResidentMiB <= limits.residentMiB), indexed["searchedResidentMiB"],
        indexed["peakResidentMiB"]);
    std::printf("literal matching: snapshots %.1f ms, first query %.1f ms\n", indexed["snapsMs"],
        indexed["firstLiteralMs"]);
    for (qsizetype i = 0; i < queries.literal.size(); ++i) {
        const double ours = indexed[QStringLiteral("literalMs.%1").arg(i)];
        const double cpu = indexed[QStringLiteral("literalCpuMs.%1").arg(i)];
        const auto [grepMs, grepFound] = measureGrep(plain, queries.literal[i]);
        // In the CPU time of every thread, which a loaded machine does not stretch.
        const double limit = limits.literalMs;
        std::printf("  literal \"%s\": %.1f ms, %.1f ms of CPU (%.0f found, %.0f compared), FTS5 trigram %.1f ms"
                    " (%d found), grep %.1f ms (%d found), limit %.1f ms of CPU%s\n",
            qPrintable(queries.literal[i]), ours, cpu, indexed[QStringLiteral("literalFound.%1").arg(i)],
            indexed[QStringLiteral("literalPassed.%1").arg(i)], fts5.literalMs[std::size_t(i)],
            fts5.literalFound[std::size_t(i)], grepMs, grepFound, limit, check(cpu <= limit));
    }
    std::printf("literal matching keeps %.1f MiB; resident then %.0f MiB\n", indexed["literalKeptMiB"],
        indexed["literalResidentMiB"]);
    std::printf("the list's main-thread work as the queries are typed (%.0f changes, letter by letter, the event"
                " loop running between them): a change of the query median %.1f ms, slowest %.1f ms (%.1f ms of CPU;"
                " limit 16)%s; the slowest turn of the event loop meanwhile (the searches' texts taken a slice a"
                " turn, the results applied) %.1f ms (%.1f ms of CPU; limit %lld)%s; the items' texts taken %.0f"
                " times; queries whose matching never arrived: %.0f%s\n",
        indexed["typedQueries"], indexed["typedMedianMs"], indexed["typedSlowestMs"], indexed["typedSlowestCpuMs"],
        check(indexed["typedSlowestCpuMs"] <= 16), indexed["typedTurnMs"], indexed["typedTurnCpuMs"],
        static_cast<long long>(stallLimitMs), check(indexed["typedTurnCpuMs"] <= stallLimitMs), indexed["typedTakes"],
        indexed["typedMissing"], check(indexed["typedMissing"] == 0));
    std::printf("a ranked query as soon as the list is complete without the index: %.0f ms (limit %.0f)%s"
                " (index current: %s; %.0f found, %.0f items not yet searched), peak resident %.0f MiB (limit %.0f)%s\n",
        during["duringIndexingMs"], limits.duringIndexingMs, check(during["duringIndexingMs"] <= limits.duringIndexingMs),
        during["indexCurrentAtQuery"] > 0 ? "yes" : "no", during["duringIndexingFound"], during["duringIndexingLeftOut"],
        during["duringIndexingPeakMiB"], limits.duringIndexingMiB,
        check(during["duringIndexingPeakMiB"] <= limits.duringIndexingMiB));
    if (run.keep)
        std::printf("kept in %s\n", qPrintable(home.path()));
    std::printf("%s%s: %s\n", scale.name, scale.english ? "-english" : "", met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

// The cases named on the command line (default: all four), their sizes cut
// down in the short run.
std::vector<Scale> casesOf(const QStringList& names)
{
    std::vector<Scale> cases;
    for (const QString& name : names.isEmpty() ? QStringList{"long", "many", "long-english", "many-english"} : names) {
        Scale scale = name.startsWith(QLatin1String("long")) ? longItems : manyItems;
        scale.english = name.endsWith(QLatin1String("-english"));
        if (qm::bench::isShortRun())
            scale.items = scale.items == longItems.items ? 100 : 1'000;
        cases.push_back(scale);
    }
    return cases;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && QByteArray(argv[1]) == "--start") {
        qm::bench::useHome(QString::fromLocal8Bit(argv[2]));
        QCoreApplication application(argc, argv);
        return start(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]));
    }
    QTemporaryDir home;
    qm::bench::useHome(home.path());
    QCoreApplication application(argc, argv);
    bool keep = false;
    int rounds = 1;
    QStringList names;
    const QStringList known{"long", "many", "long-english", "many-english"};
    for (int i = 1; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        if (name == QLatin1String("--keep"))
            keep = true;
        else if (name == QLatin1String("--rounds") && i + 1 < argc)
            rounds = std::max(1, QByteArray(argv[++i]).toInt());
        else if (known.contains(name))
            names.append(name);
        else {
            std::fprintf(stderr, "unknown case %s (%s)\n", argv[i], qPrintable(known.join(QStringLiteral(", "))));
            return 2;
        }
    }
    const std::vector<Scale> cases = casesOf(names);
    QStringList english;
    if (std::any_of(cases.begin(), cases.end(), [](const Scale& scale) { return scale.english; })) {
        english = qm::bench::englishWords();
        if (english.isEmpty())
            std::printf("skipped: the English cases (no English text: install Debian's bible-kjv or name a text"
                        " file in QM_BENCH_ENGLISH_TEXT)\n");
    }
    bool met = true;
    for (int round = 1; round <= qm::bench::rounds(rounds); ++round) {
        for (const Scale& scale : cases) {
            if (scale.english && english.isEmpty())
                continue;
            const std::optional<bool> within = runCase({scale, keep, round, english});
            if (!within)
                return 1;
            met = *within && met;
        }
    }
    return qm::bench::statusOf(met);
}
