// SPDX-License-Identifier: GPL-3.0-or-later
// Folder expansion against `find <dir> -type f` over the same generated tree
// (10,000 files in 200 folders), in the same run: prints the median times of
// both and their ratio. Then expands the tree asynchronously while a 1 ms
// timer ticks on the main thread and prints the longest gap between ticks,
// which shows whether the walk ever holds up the main thread.
#include "BenchmarkRun.h"
#include "app/view/mainwindow/MediaFolderExpansion.h"
#include "base/WorkPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int topFolderCount = 20;
constexpr int subFoldersEach = 9;   // 20 top folders + 180 below them = 200 folders
constexpr int filesPerFolder = 50;  // 200 × 50 = 10,000 files
const int repetitions = qm::bench::rounds(9);

const char* const extensions[] = {"mp3", "WAV", "m4a", "mp4", "txt", "flac", "mkv", "srt", "opus", "jpg"};

void writeEmptyFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
}

void fillFolder(const QString& folder, int& serial)
{
    QDir().mkpath(folder);
    for (int i = 0; i < filesPerFolder; ++i, ++serial)
        writeEmptyFile(QStringLiteral("%1/take %2.%3").arg(folder).arg(serial).arg(QLatin1String(extensions[serial % 10])));
}

// The tree's folders count the top folders and their subfolders; the root
// itself holds none of the files.
void generateTree(const QString& root)
{
    int serial = 0;
    for (int top = 0; top < topFolderCount; ++top) {
        const QString topFolder = QStringLiteral("%1/session %2").arg(root).arg(top);
        fillFolder(topFolder, serial);
        for (int sub = 0; sub < subFoldersEach; ++sub)
            fillFolder(QStringLiteral("%1/part %2").arg(topFolder).arg(sub), serial);
    }
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One `find` run, its output read to the end as a caller of it would.
double timeFind(const QString& root, qsizetype& lines)
{
    const auto start = Clock::now();
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    lines = find.readAllStandardOutput().count('\n');
    return milliseconds(Clock::now() - start);
}

double timeExpansion(const QUrl& root, qsizetype& found)
{
    const auto start = Clock::now();
    found = qm::expandMediaFolder(root).size();
    return milliseconds(Clock::now() - start);
}

// Expands the tree `runs` times, one after another, through the asynchronous
// entry while a 1 ms timer ticks on the main thread; returns the longest gap
// between ticks (or between the start and the first tick) in milliseconds.
double longestMainThreadGap(const QUrl& root, int runs)
{
    qm::WorkPool pool;
    QObject receiver;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    int remaining = runs;
    std::function<void()> next = [&] {
        qm::expandStagedMediaUrlsAsync(pool, {root}, &receiver, [&](QList<QUrl>) {
            if (--remaining == 0)
                QCoreApplication::quit();
            else
                next();
        });
    };
    ticker.start(1);
    sinceTick.start();
    next();
    QCoreApplication::exec();
    longest = std::max(longest, sinceTick.nsecsElapsed());
    return static_cast<double>(longest) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir tree;
    const auto generationStart = Clock::now();
    generateTree(tree.path());
    std::printf("generated %d files in %d folders in %.0f ms\n", topFolderCount * (subFoldersEach + 1) * filesPerFolder,
                topFolderCount * (subFoldersEach + 1), milliseconds(Clock::now() - generationStart));

    const QUrl root = QUrl::fromLocalFile(tree.path());
    qsizetype findLines = 0;
    qsizetype mediaFound = 0;
    timeFind(tree.path(), findLines);  // warm the directory caches for both
    timeExpansion(root, mediaFound);

    std::vector<double> findTimes;
    std::vector<double> expansionTimes;
    for (int i = 0; i < repetitions; ++i) {
        findTimes.push_back(timeFind(tree.path(), findLines));
        expansionTimes.push_back(timeExpansion(root, mediaFound));
    }
    const double findMedian = median(findTimes);
    const double expansionMedian = median(expansionTimes);
    const double ratio = expansionMedian / findMedian;
    std::printf("find -type f:     median %6.2f ms over %d runs (%lld files listed)\n", findMedian, repetitions,
                static_cast<long long>(findLines));
    std::printf("expandMediaFolder: median %6.2f ms over %d runs (%lld media files, sorted)\n", expansionMedian,
                repetitions, static_cast<long long>(mediaFound));
    qm::bench::Verdict& verdict = qm::bench::verdict();
    if (findLines == 0)
        verdict.unmeasured("find listed no file");
    else
        std::printf("ratio expansion / find: %.2f (target at most 1.50: %s)\n", ratio,
                    verdict.require(ratio <= 1.5, "expansion / find at most 1.50") ? "met" : "missed");

    const int asyncRuns = 20;
    const double gap = longestMainThreadGap(root, asyncRuns);
    std::printf("longest main-thread gap during %d asynchronous expansions: %.2f ms (target at most 50 ms: %s)\n",
                asyncRuns, gap, verdict.require(gap <= 50, "main-thread gap at most 50 ms") ? "met" : "missed");
    return verdict.status(qm::bench::isShortRun());
}
