// SPDX-License-Identifier: GPL-3.0-or-later
// Two sizes of library (timed segments, a quarter of the items in 100
// folders): "long", 10,000 transcripts of 2,000 words, and "many", 100,000
// transcripts of 300 words, each in two fixtures: words drawn from a made-up
// Zipf vocabulary (fixed seed), and "-english", runs of English text from
// random places in the King James Bible of Debian's bible-kjv packages (or
// the text file QM_BENCH_ENGLISH_TEXT names), each ending with a reference
// word with digits of its own ("invoice17"). The English cases' ranked
// queries of such a word or its prefix beside a common word, and of a
// phrase of common words, are held to 3x FTS5 + 5 ms of CPU each, and
// "many-english" prints their growth from "long-english", held to FTS5's.
// For each, the benchmark starts the library store in fresh processes of its
// own: first with no index (made from the record files: the build from
// nothing), then with the index the first start left, running a list of
// ranked queries over rare and common words and a list of literal queries,
// and last with no index again, searching as soon as the list is complete
// (a query while the index is being written). For each start it prints the
// time until the first items and all items are listed, the longest stall of
// the main thread meanwhile and the resident memory. SQLite's FTS5 is then
// given the same texts in the same run: its build time (and CPU time, beside
// that of every thread of ours) and size, its bm25()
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
#include "LibraryScaleStart.h"
#include "MachineLoad.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using qm::bench::measureGrep;
using qm::bench::mibOfFiles;
using qm::bench::dependenciesIn;
using qm::bench::msSince;
using qm::bench::writeQueries;

using qm::bench::Library;
using qm::bench::Queries;
using qm::bench::Scale;

constexpr Scale longItems{"long", 10'000, 2'000, 100};
constexpr Scale manyItems{"many", 100'000, 300, 15};
constexpr qint64 stallLimitMs = 50;

// The figures a child start prints, one "name value" a line.
using Figures = QHash<QString, double>;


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

// The CPU time of each ranked query of the long English case, ours and
// FTS5's, by its place in the list: the many English case holds the
// growth of its query shapes from the one to the other to FTS5's.
using RankedCosts = std::vector<std::pair<double, double>>;

// The FTS5 figures first in odd rounds and last in even ones, so that a
// neighbour's load on a shared machine falls on both alike.
struct CaseRun {
    const Scale& scale;
    bool keep;
    int round;
    const QStringList& english;
    RankedCosts& longEnglish; // filled by the long English case of the round
};

// Prints the growth of each query shape from the long case's items to this
// case's, beside FTS5's; whether none grows more than FTS5's.
bool printShapeGrowth(const qm::bench::Queries& queries, const RankedCosts& smaller, const RankedCosts& larger)
{
    bool within = true;
    for (qsizetype i = queries.firstShape; i >= 0 && i < queries.ranked.size() && std::size_t(i) < smaller.size(); ++i) {
        const double ours = larger[std::size_t(i)].first / smaller[std::size_t(i)].first;
        const double theirs = larger[std::size_t(i)].second / smaller[std::size_t(i)].second;
        within = within && ours <= theirs;
        std::printf("  growth of ranked \"%s\" from the long items: %.2fx of CPU, FTS5 %.2fx%s\n",
            qPrintable(queries.ranked[i]), ours, theirs, ours <= theirs ? "" : "  MISSED");
    }
    return within;
}

// Runs one case: whether every figure is within its limit; none when a
// start failed.
// Whether every figure of a case met its limit: each check of one gives the
// mark printed after it.
struct Met {
    bool met = true;
    const char* operator()(bool within)
    {
        met = met && within;
        return within ? "" : "  MISSED";
    }
};

void printStarts(const Figures& rebuild, const Figures& indexed, const qm::bench::Fts5Figures& fts5,
                 const Limits& limits, Met& check)
{
    // The build is held to the time it takes until the index is complete,
    // against FTS5's. The CPU time of every thread of ours is printed
    // beside FTS5's one thread's: it counts work FTS5 is not given here
    // (reading and parsing every record file, listing the items, the
    // literal matching's runs), so it tells how the work changes from one
    // build to the next rather than meeting a limit.
    std::printf("start without an index (build from nothing): first items listed %.0f ms, all listed %.0f ms,"
                " longest main-thread stall %.0f ms (limit %lld)%s (the main thread's CPU within one stall at most"
                " %.1f ms), index complete at %.0f ms (FTS5 made in %.0f ms: %.1fx, limit 3x)%s, in %.0f ms of CPU"
                " (FTS5 %.0f ms: %.1fx)\n",
        rebuild["firstListedMs"], rebuild["listedMs"], rebuild["stallMs"], static_cast<long long>(stallLimitMs),
        check(rebuild["stallMs"] <= stallLimitMs), rebuild["stallCpuMs"], rebuild["indexedMs"], fts5.madeMs,
        rebuild["indexedMs"] / fts5.madeMs, check(rebuild["indexedMs"] <= 3 * fts5.madeMs), rebuild["indexedCpuMs"],
        fts5.madeCpuMs, rebuild["indexedCpuMs"] / fts5.madeCpuMs);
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
}

// Each ranked query's time beside FTS5's; gives their costs (our CPU time, FTS5's time).
RankedCosts printRanked(const Figures& indexed, const Queries& queries, const qm::bench::Fts5Figures& fts5,
                        Met& check)
{
    RankedCosts costs;
    for (qsizetype i = 0; i < queries.ranked.size(); ++i) {
        const double ours = indexed[QStringLiteral("rankedMs.%1").arg(i)];
        const double cpu = indexed[QStringLiteral("rankedCpuMs.%1").arg(i)];
        const double theirs = fts5.rankedMs[std::size_t(i)];
        costs.emplace_back(cpu, theirs);
        // A word in no item is answered from the postings alone.
        const double limit = queries.ranked[i] == QLatin1String("zyxwvut") ? 5 : 3 * theirs + 5;
        std::printf("  ranked \"%s\": %.1f ms (%.1f ms of the thread's CPU; %.0f found), FTS5 %.2f ms,"
                    " limit %.1f ms of CPU%s\n",
            qPrintable(queries.ranked[i]), ours, cpu, indexed[QStringLiteral("rankedFound.%1").arg(i)], theirs, limit,
            check(cpu <= limit));
    }
    return costs;
}

void printLiteral(const Figures& indexed, const Queries& queries, const qm::bench::Fts5Figures& fts5,
                  const Limits& limits, const QString& plain, Met& check)
{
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
}

void printTyped(const Figures& indexed, Met& check)
{
    std::printf("the list's main-thread work as the queries are typed (%.0f changes, letter by letter, the event"
                " loop running between them, every other query cleared once answered): a change of the query median %.1f ms, slowest %.1f ms (%.1f ms of CPU;"
                " limit 16)%s; the slowest turn of the event loop meanwhile (the searches' texts taken a slice a"
                " turn, the results applied) %.1f ms (%.1f ms of CPU; limit %lld)%s; the items' texts taken %.0f"
                " times; queries whose matching never arrived: %.0f%s\n",
        indexed["typedQueries"], indexed["typedMedianMs"], indexed["typedSlowestMs"], indexed["typedSlowestCpuMs"],
        check(indexed["typedSlowestCpuMs"] <= 16), indexed["typedTurnMs"], indexed["typedTurnCpuMs"],
        static_cast<long long>(stallLimitMs), check(indexed["typedTurnCpuMs"] <= stallLimitMs), indexed["typedTakes"],
        indexed["typedMissing"], check(indexed["typedMissing"] == 0));
}

void printDuringIndexing(const Figures& during, const Limits& limits, Met& check)
{
    std::printf("a ranked query as soon as the list is complete without the index: %.0f ms (limit %.0f)%s"
                " (index current: %s; %.0f found, %.0f items not yet searched), peak resident %.0f MiB (limit %.0f)%s\n",
        during["duringIndexingMs"], limits.duringIndexingMs, check(during["duringIndexingMs"] <= limits.duringIndexingMs),
        during["indexCurrentAtQuery"] > 0 ? "yes" : "no", during["duringIndexingFound"], during["duringIndexingLeftOut"],
        during["duringIndexingPeakMiB"], limits.duringIndexingMiB,
        check(during["duringIndexingPeakMiB"] <= limits.duringIndexingMiB));
}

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
    Met check;
    printStarts(rebuild, indexed, fts5, limits, check);
    const RankedCosts costs = printRanked(indexed, queries, fts5, check);
    if (scale.english && scale.words == longItems.words)
        run.longEnglish = costs;
    else if (scale.english && !run.longEnglish.empty())
        check(printShapeGrowth(queries, run.longEnglish, costs));
    if (indexed["indexedSearches"] != queries.ranked.size() + 1)
        std::printf("  the searches read the texts, not the index%s\n", check(false));
    const double ownResidentMiB = indexed["searchedResidentMiB"] - indexed["searchedMappedMiB"];
    std::printf("resident after the ranked queries %.0f MiB (limit %.0f)%s, with the mapped pages of files %.0f MiB,"
                " peak %.0f MiB\n",
        ownResidentMiB, limits.residentMiB, check(ownResidentMiB <= limits.residentMiB), indexed["searchedResidentMiB"],
        indexed["peakResidentMiB"]);
    printLiteral(indexed, queries, fts5, limits, plain, check);
    printTyped(indexed, check);
    printDuringIndexing(during, limits, check);
    if (run.keep)
        std::printf("kept in %s\n", qPrintable(home.path()));
    std::printf("%s%s: %s\n", scale.name, scale.english ? "-english" : "", check.met ? "met" : "MISSED");
    std::fflush(stdout);
    return check.met;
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
        return qm::bench::startLibrary(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]));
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
            qm::bench::unmeasured("the English cases (no English text: install Debian's bible-kjv or name a text"
                                  " file in QM_BENCH_ENGLISH_TEXT)");
    }
    bool met = true;
    for (int round = 1; round <= qm::bench::rounds(rounds); ++round) {
        RankedCosts longEnglish;
        for (const Scale& scale : cases) {
            if (scale.english && english.isEmpty())
                continue;
            const std::optional<bool> within = runCase({scale, keep, round, english, longEnglish});
            if (!within)
                return 1;
            met = *within && met;
        }
    }
    return qm::bench::statusOf(met);
}
