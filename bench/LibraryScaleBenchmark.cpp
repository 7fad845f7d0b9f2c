// SPDX-License-Identifier: GPL-3.0-or-later
// A library of 10,000 generated transcripts of 2,000 words each (Zipf-
// distributed vocabulary, fixed seed, 100 timed segments per transcript, a
// quarter of them in 100 folders). The benchmark starts the library store in
// a fresh process of its own twice: first with no index (it is made from the
// record files), then with the index the first start left. For each start it
// prints the time until the library is listed, the longest stall of the main
// thread meanwhile and the resident memory once listed; the second start then
// runs a first and a warm ranked library search. Last, SQLite's FTS5 is given
// the same texts and answers the same two queries ranked by its own bm25(),
// for comparison.
#include "BenchmarkHome.h"
#include "library/HistoryItemFile.h"
#include "library/HistoryStore.h"
#include "MadeUpVocabulary.h"
#include "library/SemanticSearch.h"
#include "library/LiteralCandidates.h"
#include "library/view/LibraryLiteralMatching.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

constexpr int itemCount = 10'000;
constexpr int wordsPerItem = 2'000;
constexpr int segmentsPerItem = 100;
constexpr int vocabularySize = 30'000;
constexpr double listedLimitMs = 1'000;
constexpr qint64 stallLimitMs = 50;
constexpr double memoryLimitMiB = 300;
constexpr double literalLimitMs = 50;

// Writes the records with plain writes: the atomic writer's flush of 10,000
// files would make the set-up, not the start, the slow part.
QStringList generateLibrary(const QString& directory)
{
    QStringList texts;
    std::mt19937 random(20261219);
    const QStringList vocabulary = qm::bench::makeVocabulary(random, vocabularySize);
    std::vector<double> weights(static_cast<std::size_t>(vocabulary.size()));
    for (std::size_t rank = 0; rank < weights.size(); ++rank)
        weights[rank] = 1.0 / std::pow(static_cast<double>(rank + 1), 1.07);
    std::discrete_distribution<int> zipf(weights.begin(), weights.end());
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < itemCount; ++i) {
        qm::HistoryItem item;
        item.id = QUuid::createUuidV5(QUuid(), QString::number(i));
        item.createdAt = start.addSecs(i * 3600);
        item.sourceName = QStringLiteral("Recording %1").arg(i);
        item.sourceType = i % 2 ? qm::HistorySource::file : qm::HistorySource::url;
        item.model = QStringLiteral("base");
        item.language = QStringLiteral("en");
        QStringList parts;
        for (int s = 0; s < segmentsPerItem; ++s) {
            QStringList words;
            for (int w = 0; w < wordsPerItem / segmentsPerItem; ++w)
                words.append(vocabulary[zipf(random)]);
            parts.append(words.join(QLatin1Char(' ')));
            item.segments.push_back({float(s * 6), float(s * 6 + 6), parts.back(), std::nullopt, std::nullopt});
        }
        item.text = parts.join(QLatin1Char(' '));
        texts.append(item.text);
        if (i % 4 == 0) {
            item.folderName = QStringLiteral("Folder %1").arg(i % 100);
            item.folderID = QUuid::createUuidV5(QUuid(), *item.folderName);
        }
        QFile file(qm::historyfile::filePath(directory, item.id));
        file.open(QIODevice::WriteOnly);
        file.write(qm::historyfile::encode(item, false));
    }
    return texts;
}

// The CPU time of the calling thread, which a loaded machine does not stretch.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The CPU time of every thread of the process.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// FTS5 over the same texts in a database of its own: the time to make it,
// and its first (just opened) and warm ranked queries, the best eight by
// bm25() of the documents that hold either word.
struct Fts5Figures {
    double madeMs = -1;
    double firstMs = -1;
    double warmMs = -1;
};

Fts5Figures measureFts5(const QString& file, const QStringList& texts, const QString& firstQuery, const QString& warmQuery)
{
    Fts5Figures figures;
    sqlite3* db = nullptr;
    QElapsedTimer made;
    made.start();
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return figures;
    sqlite3_exec(db, "CREATE VIRTUAL TABLE texts USING fts5(body); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO texts(body) VALUES(?1)", -1, &insert, nullptr);
    for (const QString& text : texts) {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(insert, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    figures.madeMs = msSince(made);

    QElapsedTimer first;
    first.start();
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    const auto ranked = [db](const QString& query) {
        const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QByteArray match = (QLatin1Char('"') + words.join(QStringLiteral("\" OR \"")) + QLatin1Char('"')).toUtf8();
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM texts WHERE texts MATCH ?1 ORDER BY bm25(texts) LIMIT 8", -1, &rows, nullptr);
        sqlite3_bind_text(rows, 1, match.constData(), int(match.size()), SQLITE_TRANSIENT);
        int found = 0;
        while (sqlite3_step(rows) == SQLITE_ROW)
            ++found;
        sqlite3_finalize(rows);
        return found;
    };
    ranked(firstQuery);
    figures.firstMs = msSince(first);
    QElapsedTimer warm;
    warm.start();
    ranked(warmQuery);
    figures.warmMs = msSince(warm);
    sqlite3_close(db);
    return figures;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// One start of the store, in this process: prints its figures as
// "<listed ms> <stall ms> <resident MiB> <first items listed ms> <index complete ms>
// [<first search ms> <warm search ms> <resident MiB> <literal matching ms>]".
int start(const QString& home, bool search)
{
    qm::HistoryStore::Dependencies dependencies;
    dependencies.directory = home + QStringLiteral("/history");
    dependencies.mirrorDirectory = home + QStringLiteral("/mirror");
    dependencies.indexFile = home + QStringLiteral("/.cache/Quillmarsh/library-index.sqlite");

    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    QElapsedTimer listing;
    listing.start();
    sinceTick.start();
    ticks.start(1);
    qm::HistoryStore store(dependencies);
    double firstListedMs = -1;
    QObject::connect(&store, &qm::HistoryStore::itemsChanged, [&] {
        if (firstListedMs < 0 && store.itemCount() > 0)
            firstListedMs = listing.nsecsElapsed() / 1e6;
    });
    QEventLoop loop;
    QObject::connect(&store, &qm::HistoryStore::isLoadingChanged, &loop, &QEventLoop::quit);
    if (store.isLoading())
        loop.exec();
    const double listedMs = listing.nsecsElapsed() / 1e6;
    longest = std::max(longest, sinceTick.elapsed());
    ticks.stop();
    if (store.itemCount() != itemCount) {
        std::fprintf(stderr, "listed %d items of %d\n", store.itemCount(), itemCount);
        return 1;
    }
    const double listedResident = residentMiB();
    // The postings are written after the list is complete, on the index's worker.
    store.waitForIndex();
    const double indexedMs = listing.nsecsElapsed() / 1e6;
    std::printf("%.1f %lld %.1f %.1f %.1f", listedMs, static_cast<long long>(longest), listedResident, firstListedMs,
        indexedMs);
    if (search) {
        auto coordinator = qm::LocalComputeCoordinator::create();
        qm::SemanticSearch engine(qm::SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
        // As the library list searches: from the index while it holds exactly the listed items.
        std::vector<qm::LibrarySearchInput> inputs;
        for (const qm::HistoryItem& item : store.items())
            inputs.push_back(qm::LibrarySearchInput::of(item, store.directory()));
        const QString index = store.indexIsCurrent() ? store.indexFile() : QString();
        // The list holds no texts: the queries are read from the records.
        const QString query = store.withBody(store.items()[itemCount / 2]).text.section(QLatin1Char(' '), 40, 41);
        const QString warmQuery = store.withBody(store.items()[itemCount / 3]).text.section(QLatin1Char(' '), 10, 11);
        QElapsedTimer first;
        first.start();
        engine.rankedMatches(query, inputs, index);
        const double firstMs = first.nsecsElapsed() / 1e6;
        QElapsedTimer warm;
        warm.start();
        const double warmCpuStart = threadCpuMs();
        engine.rankedMatches(warmQuery, inputs, index);
        std::fprintf(stderr, "warm ranked query: %.1f ms of this thread's CPU\n", threadCpuMs() - warmCpuStart);
        if (engine.indexedSearches() != 2)
            std::fprintf(stderr, "the searches read the texts, not the index\n");
        const double warmMs = warm.nsecsElapsed() / 1e6;
        const double searchedResident = residentMiB();
        // Literal matching as the list runs it: the snaps are taken on the
        // main thread, the matching runs over them.
        QElapsedTimer literal;
        literal.start();
        std::vector<qm::LibrarySearchSnap> snaps;
        snaps.reserve(store.items().size());
        const QDir folder(store.directory());
        for (const qm::HistoryItem& item : store.items())
            snaps.push_back(qm::LibrarySearchSnap::of(item, folder));
        const double snapsMs = literal.nsecsElapsed() / 1e6;
        const QSet<QUuid> found = qm::literalMatches(snaps, warmQuery, index, [] { return false; });
        const double literalMs = literal.nsecsElapsed() / 1e6;
        std::fprintf(stderr, "literal matching of \"%s\": %lld of %d texts pass the bit sets; snapshots taken in %.1f ms\n",
            qPrintable(warmQuery), static_cast<long long>(qm::LiteralCandidates::shared().lastPassed()), itemCount, snapsMs);
        if (found.isEmpty())
            std::fprintf(stderr, "the literal matching found nothing\n");
        // The same query again, with the pages it read at hand.
        QElapsedTimer repeated;
        repeated.start();
        const double repeatedCpuStart = processCpuMs();
        qm::literalMatches(snaps, warmQuery, index, [] { return false; });
        // Its threads' CPU as well: on a loaded machine they wait for cores.
        std::fprintf(stderr, "literal matching: the same query again %.1f ms, %.1f ms of the process's CPU\n",
            repeated.nsecsElapsed() / 1e6, processCpuMs() - repeatedCpuStart);
        // Again with another query, once the index's bit sets are at hand.
        const QString otherQuery = store.withBody(store.items()[itemCount / 4]).text.section(QLatin1Char(' '), 20, 21);
        QElapsedTimer again;
        again.start();
        const QSet<QUuid> foundAgain = qm::literalMatches(snaps, otherQuery, index, [] { return false; });
        std::fprintf(stderr, "literal matching of \"%s\": %lld of %d texts pass the bit sets\n",
            qPrintable(otherQuery), static_cast<long long>(qm::LiteralCandidates::shared().lastPassed()), itemCount);
        std::fprintf(stderr, "literal matching: %lld items found; again with another query %.1f ms, %lld found;"
                             " bit sets kept %.1f MiB, resident then %.0f MiB\n",
            static_cast<long long>(found.size()), again.nsecsElapsed() / 1e6, static_cast<long long>(foundAgain.size()),
            qm::LiteralCandidates::shared().memoryBytes() / (1024.0 * 1024), residentMiB());
        // One item edited: the next literal query after its index entry is written.
        qm::HistoryItem edited = store.withBody(store.items()[itemCount / 5]);
        edited.text += QStringLiteral(" edited once");
        if (store.update(edited)) {
            store.waitForIndex();
            snaps.clear();
            for (const qm::HistoryItem& item : store.items())
                snaps.push_back(qm::LibrarySearchSnap::of(item, folder));
            QElapsedTimer afterEdit;
            afterEdit.start();
            qm::literalMatches(snaps, otherQuery, index, [] { return false; });
            std::fprintf(stderr, "literal matching after one edit: %.1f ms\n", afterEdit.nsecsElapsed() / 1e6);
        }
        std::printf(" %.1f %.1f %.1f %.1f", firstMs, warmMs, searchedResident, literalMs);
    }
    std::printf("\n");
    return 0;
}

QList<double> startInChild(const QString& program, const QString& home, bool search)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("--start"), home, search ? QStringLiteral("search") : QStringLiteral("list")});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return {};
    QList<double> figures;
    for (const QByteArray& figure : child.readAllStandardOutput().trimmed().split(' '))
        figures.append(figure.toDouble());
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--start") {
        qm::bench::useHome(QString::fromLocal8Bit(argv[2]));
        QCoreApplication application(argc, argv);
        return start(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "search");
    }
    QTemporaryDir home;
    qm::bench::useHome(home.path());
    QCoreApplication application(argc, argv);
    QDir().mkpath(home.path() + QStringLiteral("/history"));
    QElapsedTimer generation;
    generation.start();
    const QStringList texts = generateLibrary(home.path() + QStringLiteral("/history"));
    std::printf("generated %d records of %d words in %.0f ms\n", itemCount, wordsPerItem, generation.nsecsElapsed() / 1e6);

    const QList<double> rebuild = startInChild(QCoreApplication::applicationFilePath(), home.path(), false);
    const QList<double> indexed = startInChild(QCoreApplication::applicationFilePath(), home.path(), true);
    if (rebuild.size() != 5 || indexed.size() != 9) {
        std::fprintf(stderr, "a start failed\n");
        return 1;
    }
    std::printf("start without an index (made from the files): first items listed in %.0f ms, all listed in %.0f ms, longest main-thread stall %.0f ms (limit %lld), resident %.0f MiB, postings written by %.0f ms\n",
        rebuild[3], rebuild[0], rebuild[1], static_cast<long long>(stallLimitMs), rebuild[2], rebuild[4]);
    std::printf("start with the index: listed in %.0f ms (limit %.0f), longest main-thread stall %.0f ms (limit %lld), resident %.0f MiB\n",
        indexed[0], listedLimitMs, indexed[1], static_cast<long long>(stallLimitMs), indexed[2]);
    std::printf("first ranked query %.0f ms (limit 200), warm ranked query %.1f ms (limit 30), resident after the first search %.0f MiB (limit %.0f)\n",
        indexed[5], indexed[6], indexed[7], memoryLimitMiB);
    std::printf("literal matching of the list %.1f ms (limit %.0f)\n", indexed[8], literalLimitMs);
    // The store lists newest first, and the generator made the newest last:
    // the child's queries come from these texts.
    const auto queryOf = [&texts](int listed, int from) {
        return texts[itemCount - 1 - listed].section(QLatin1Char(' '), from, from + 1);
    };
    const Fts5Figures fts5 = measureFts5(home.path() + QStringLiteral("/fts5.sqlite"), texts, queryOf(itemCount / 2, 40),
        queryOf(itemCount / 3, 10));
    std::printf("SQLite FTS5 over the same texts (bm25): made in %.0f ms, first ranked query %.1f ms, warm %.1f ms;"
                " ours / FTS5: first %.1fx, warm %.1fx (limit 3x on warm queries)\n",
        fts5.madeMs, fts5.firstMs, fts5.warmMs, indexed[5] / fts5.firstMs, indexed[6] / fts5.warmMs);
    const bool met = indexed[6] <= 3 * fts5.warmMs && indexed[0] <= listedLimitMs && indexed[1] <= stallLimitMs && rebuild[1] <= stallLimitMs
        && indexed[5] <= 200 && indexed[6] <= 30 && indexed[7] <= memoryLimitMiB && indexed[8] <= literalLimitMs;
    std::printf("%s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
