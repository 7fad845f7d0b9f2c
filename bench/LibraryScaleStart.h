// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One start of the library store in a process of the scale benchmark's own
// (qm_library_scale_benchmark --start): the listing, the index's making,
// the main thread's stalls meanwhile and the queries, printed one
// "name value" a line for the benchmark that started it.
#include "LibraryCutCost.h"
#include "ProcessorTime.h"
#include "LibraryScaleReference.h"
#include "LibraryTypedQueries.h"
#include "base/Clock.h"
#include "library/HistoryStore.h"
#include "library/LiteralCandidates.h"
#include "library/SemanticSearch.h"
#include "library/view/FoldedTitles.h"
#include "library/view/LibraryListModel.h"
#include "library/view/LibraryLiteralMatching.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include <malloc.h>

namespace qm::bench {

inline void print(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
}

inline void print(const QString& name, double value)
{
    std::printf("%s %.3f\n", qPrintable(name), value);
}

inline double statusMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

inline double residentMiB()
{
    return statusMiB("VmRSS:");
}

// The resident pages of the process's maps of `file` ("/proc/self/smaps").
inline double mappedMiB(const QString& file)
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
inline double heapInUseMiB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

inline double peakResidentMiB()
{
    return statusMiB("VmHWM:");
}

inline QStringList readQueries(const QString& home, const char* kind)
{
    QFile file(home + QStringLiteral("/queries-%1.txt").arg(QLatin1String(kind)));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline void writeQueries(const QString& home, const char* kind, const QStringList& queries)
{
    QFile file(home + QStringLiteral("/queries-%1.txt").arg(QLatin1String(kind)));
    file.open(QIODevice::WriteOnly);
    file.write(queries.join(QLatin1Char('\n')).toUtf8());
}

inline qm::HistoryStore::Dependencies dependenciesIn(const QString& home)
{
    qm::HistoryStore::Dependencies dependencies;
    dependencies.directory = home + QStringLiteral("/history");
    dependencies.mirrorDirectory = home + QStringLiteral("/mirror");
    dependencies.indexFile = home + QStringLiteral("/.cache/Quillmarsh/library-index.sqlite");
    return dependencies;
}

inline std::vector<qm::LibrarySearchInput> inputsOf(const qm::HistoryStore& store)
{
    std::vector<qm::LibrarySearchInput> inputs;
    inputs.reserve(store.items().size());
    for (const qm::HistoryItem& item : store.items())
        inputs.push_back(qm::LibrarySearchInput::of(item, store.directory()));
    return inputs;
}

// The ranked queries as the list runs them: from the index while it holds
// exactly the listed items.
inline void runRankedQueries(qm::HistoryStore& store, const QString& home)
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
inline void repeatRankedQueries(qm::HistoryStore& store, const QString& home)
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
inline void runLiteralQueries(qm::HistoryStore& store, const QString& home)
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
inline void repeatLiteralQueries(qm::HistoryStore& store, const QString& home)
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
inline void typeQueries(qm::HistoryStore& store, const QString& home)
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

// The "indexing" start: a ranked query typed as soon as the list is
// complete, before the index holds every posting.
inline void queryWhileIndexing(qm::HistoryStore& store, const QString& home)
{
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
}

// The postings are written after the list is complete, on the index's
// worker; the main thread stays free meanwhile (waitForIndex would hold
// it). A failed write removes the index and the store stops filling it:
// the wait ends there, and the changes handed over after the postings
// (none in this start) are waited for at once.
inline void waitForPostings(qm::HistoryStore& store)
{
    while (!store.indexIsCurrent() && store.indexIsBeingFilled()) {
        QEventLoop wait;
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        wait.exec();
    }
    store.waitForIndex();
}

// What a start with the index does once it is complete, by its mode.
inline void runIndexedMode(qm::HistoryStore& store, const QString& home, const QString& mode)
{
    if (mode == QLatin1String("profile")) {
        repeatRankedQueries(store, home);
    } else if (mode == QLatin1String("typing")) {
        typeQueries(store, home);
    } else if (mode == QLatin1String("profile-literal")) {
        repeatLiteralQueries(store, home);
    } else if (mode == QLatin1String("search")) {
        runRankedQueries(store, home);
        runLiteralQueries(store, home);
        typeQueries(store, home);
        print("peakResidentMiB", peakResidentMiB());
    }
}

// One start of the store, in this process. `mode`: "list" (listing, and
// waiting for the index), "search" (the queries after listing), "profile"
// (the ranked queries repeated) or
// "indexing" (a ranked and a literal query once listed, while the index is
// written).
inline int startLibrary(const QString& home, int itemCount, const QString& mode)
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
    // The list as the library's window holds it from the start: its rows are
    // made again at every change of the store's items, on the main thread.
    // It goes once the index is written, before the queries are measured.
    std::optional<qm::LibraryListModel> shown;
    shown.emplace(store, qm::Clock::system(), nullptr);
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
    // among them; nor is the main thread's CPU time they took.
    sinceTick.restart();
    cpuAtTick = threadCpuMs();
    if (mode == QLatin1String("indexing")) {
        ticks.stop();
        queryWhileIndexing(store, home);
        return 0;
    }
    waitForPostings(store);
    ticks.stop();
    shown.reset();
    if (!store.indexIsCurrent()) {
        std::fprintf(stderr, "the store gave its index up at %.0f ms, before it held every item"
                             " (a failed write removes it; the store's log above says why)\n",
            msSince(listing));
        return 1;
    }
    print("indexedMs", msSince(listing));
    print("indexedCpuMs", processCpuMs());
    print("stallMs", double(longest));
    print("stallCpuMs", longestCpuMs);
    print("stallEndedMs", longestEndedMs);
    print("indexMiB", mibOfFiles(store.indexFile()));
    runIndexedMode(store, home, mode);
    return 0;
}

} // namespace qm::bench
