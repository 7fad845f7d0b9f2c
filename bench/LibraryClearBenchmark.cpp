// SPDX-License-Identifier: GPL-3.0-or-later
// Clears a library of 10,000 generated transcripts, each with its readable copy
// in the mirror (a quarter of them in 25 channels with their aggregates), and,
// in the same run, renames one by one the same files the clear moves (each
// record, readable copy and aggregate, under the same names in folders of the
// same shapes), and as many files as there are items from one folder into
// another. Prints the times, the ratios and their CPU time, and the longest stall of the main thread
// while the library was cleared, while the clearing was undone, and while the
// retention sweep of a new start pruned the whole library again; and the
// time of a second clearing once the first load's index is written.
#include "BenchmarkRun.h"
#include "BenchmarkHome.h"
#include "MachineLoad.h"
#include "ProcessorTime.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "library/HistoryItemFile.h"
#include "library/HistoryStore.h"
#include "services/output/TranscriptWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const int itemCount = qm::bench::sized(10'000, 200);
constexpr int folderCount = 100;
constexpr double ratioLimit = 3.0;
constexpr qint64 stallLimitMs = 50;

QString hundredWords(int number)
{
    QStringList words;
    for (int i = 0; i < 100; ++i)
        words.append(QStringLiteral("word%1").arg(number + i));
    return words.join(QLatin1Char(' '));
}

// Writes the library and returns the files a clear of it moves, in the
// order it moves them: the channels' aggregates, set aside first, then each
// item's readable copy and its record, newest first.
QStringList generateLibrary(const QString& directory, const QString& mirror, qm::TranscriptWriter& writer)
{
    QStringList ofItems;
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < itemCount; ++i) {
        qm::HistoryItem item;
        item.createdAt = start.addSecs(i * 60);
        item.sourceName = QStringLiteral("Recording %1").arg(i);
        item.sourceType = qm::HistorySource::file;
        item.model = QStringLiteral("base");
        item.text = hundredWords(i);
        if (i % 4 == 0) {
            const QString folder = QStringLiteral("Folder %1").arg(i % folderCount);
            item.folderName = folder;
            item.folderID = QUuid::createUuidV5(QUuid(), folder);
        }
        qm::historyfile::writeItemFile(directory, item);
        const QString record = qm::historyfile::filePath(directory, item.id);
        ofItems.prepend(record);
        if (const std::optional<QString> copy = writer.write(item))
            ofItems.prepend(*copy);
    }
    QStringList moved;
    for (int i = (itemCount - 1) / 4 * 4; i >= 0; i -= 4) {
        const QString aggregate = writer.aggregatePath(QStringLiteral("Folder %1").arg(i % folderCount), mirror);
        if (!moved.contains(aggregate))
            moved.append(aggregate);
    }
    return moved + ofItems;
}

// The main thread's longest gap between the ticks of a 1 ms timer, and the
// most CPU time the main thread spent within one gap.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.restart());
            const double cpu = qm::bench::threadCpuMs();
            m_longestCpu = std::max(m_longestCpu, cpu - m_cpuAtTick);
            m_cpuAtTick = cpu;
        });
        m_sinceTick.start();
        m_cpuAtTick = qm::bench::threadCpuMs();
        m_timer.start();
    }
    qint64 longestMs() const { return std::max(m_longest, m_sinceTick.elapsed()); }
    double longestCpuMs() const { return std::max(m_longestCpu, qm::bench::threadCpuMs() - m_cpuAtTick); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    double m_cpuAtTick = 0;
    double m_longestCpu = 0;
};

// Runs the event loop until `done` holds, checking every millisecond, or the
// limit passes. Unlike a sleeping wait it leaves the loop free for the meter.
template <typename Predicate>
bool runUntil(Predicate done, int limitMs)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    poll.start();
    if (!done())
        loop.exec();
    return done();
}

// Renames `count` fresh files of one folder, one call each, into another;
// the CPU time they took goes to `cpuMs`.
double plainRenamesMs(const QString& base, int count, double& cpuMs)
{
    const QString from = base + QStringLiteral("/from");
    const QString to = base + QStringLiteral("/to");
    QDir().mkpath(from);
    QDir().mkpath(to);
    for (int i = 0; i < count; ++i) {
        QFile file(from + QStringLiteral("/%1.json").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write("{}");
    }
    QElapsedTimer timer;
    const double cpuBefore = qm::bench::processCpuMs();
    timer.start();
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QStringLiteral("/%1.json").arg(i).toUtf8();
        std::rename(QFile::encodeName(from).append(name).constData(), QFile::encodeName(to).append(name).constData());
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    cpuMs = qm::bench::processCpuMs() - cpuBefore;
    return ms;
}

// Renames each of `files` (paths under `home`), one call each, from a copy
// of its folder under `base` into a folder of its own there: the renames a
// clear makes, from folders of the same sizes, under the same names and in
// the same order. The CPU time they took goes to `cpuMs`.
double sameFileRenamesMs(const QString& home, const QString& base, const QStringList& files, double& cpuMs)
{
    std::vector<std::pair<QByteArray, QByteArray>> renames;
    renames.reserve(std::size_t(files.size()));
    for (const QString& file : files) {
        const QString relative = QDir(home).relativeFilePath(file);
        const QString from = base + QStringLiteral("/from/") + relative;
        const QString to = base + QStringLiteral("/to/") + relative;
        QDir().mkpath(QFileInfo(from).path());
        QDir().mkpath(QFileInfo(to).path());
        QFile made(from);
        made.open(QIODevice::WriteOnly);
        made.write("{}");
        renames.emplace_back(QFile::encodeName(from), QFile::encodeName(to));
    }
    QElapsedTimer timer;
    const double cpuBefore = qm::bench::processCpuMs();
    timer.start();
    for (const auto& [from, to] : renames)
        std::rename(from.constData(), to.constData());
    const double ms = timer.nsecsElapsed() / 1e6;
    cpuMs = qm::bench::processCpuMs() - cpuBefore;
    return ms;
}

// One measured step: its wall time, its CPU time (every thread) and the
// longest stall of the main thread while it ran, with the main thread's CPU
// time within that stall.
struct Step {
    double ms = 0;
    double cpuMs = 0;
    qint64 stallMs = 0;
    double stallCpuMs = 0;
};

// Clears the loaded library, its main thread watched; none when it did not
// clear.
std::optional<Step> clearOnce(qm::HistoryStore& store, const QString& directory)
{
    QElapsedTimer clearing;
    const StallMeter stalls;
    const double clearCpuBefore = qm::bench::processCpuMs();
    clearing.start();
    store.clearAll();
    const bool cleared = runUntil([&] { return !store.isRemoving(); }, 600'000);
    Step step{clearing.nsecsElapsed() / 1e6, qm::bench::processCpuMs() - clearCpuBefore, stalls.longestMs(),
              stalls.longestCpuMs()};
    const int left = QDir(directory).entryList(QDir::Files).size();
    if (!cleared || store.itemCount() != 0 || left != 0) {
        std::fprintf(stderr, "the library was not cleared (%d listed, %d records left)\n", store.itemCount(), left);
        return std::nullopt;
    }
    return step;
}

// Undoes the clearing, its main thread watched; none when it was not undone.
std::optional<Step> undoOnce(qm::HistoryStore& store)
{
    QElapsedTimer undoing;
    const StallMeter undoStalls;
    undoing.start();
    store.undoLastDelete();
    const bool undone = runUntil([&] { return !store.isUndoing(); }, 600'000);
    Step step{undoing.nsecsElapsed() / 1e6, 0, undoStalls.longestMs(), undoStalls.longestCpuMs()};
    if (!undone || store.itemCount() != itemCount) {
        std::fprintf(stderr, "the clearing was not undone (%d listed)\n", store.itemCount());
        return std::nullopt;
    }
    return step;
}

// The same once the index of the first load is written: the clearing
// above shares the disk's journal and the processor with that build,
// which the plain renames below never do. Printed beside the verdict's
// figure, which stays the first clearing's. Undone again afterwards.
std::optional<Step> settledClear(qm::HistoryStore& store)
{
    store.waitForIndex();
    QElapsedTimer settled;
    const double settledCpuBefore = qm::bench::processCpuMs();
    settled.start();
    store.clearAll();
    const bool settledCleared = runUntil([&] { return !store.isRemoving(); }, 600'000);
    Step step{settled.nsecsElapsed() / 1e6, qm::bench::processCpuMs() - settledCpuBefore, 0, 0};
    store.undoLastDelete();
    if (!settledCleared || !runUntil([&] { return !store.isUndoing(); }, 600'000) || store.itemCount() != itemCount) {
        std::fprintf(stderr, "the second clearing was not undone (%d listed)\n", store.itemCount());
        return std::nullopt;
    }
    return step;
}

// A new start with a retention of 30 days: every result is older, so the
// sweep that follows the load prunes them all.
std::optional<Step> retentionSweep(const qm::HistoryStore::Dependencies& dependencies,
                                   const std::shared_ptr<qm::TranscriptWriter>& writer, const QString& directory)
{
    qm::SettingsKeys::historyRetentionDays.write(qm::UserDefaults::standard(), 30);
    QElapsedTimer sweeping;
    std::unique_ptr<StallMeter> sweepStalls;
    sweeping.start();
    qm::HistoryStore restarted(dependencies);
    restarted.setMirror(writer);
    QObject::connect(&restarted, &qm::HistoryStore::isLoadingChanged, [&] {
        sweepStalls = std::make_unique<StallMeter>(); // what came before is the load's
    });
    const bool swept = runUntil([&] { return !restarted.isLoading() && !restarted.isRemoving(); }, 600'000);
    Step step{sweeping.nsecsElapsed() / 1e6, 0, sweepStalls ? sweepStalls->longestMs() : 0,
              sweepStalls ? sweepStalls->longestCpuMs() : 0};
    const int sweptLeft = QDir(directory).entryList(QDir::Files).size();
    if (!swept || restarted.itemCount() != 0 || sweptLeft != 0) {
        std::fprintf(stderr, "the retention sweep left %d listed, %d records\n", restarted.itemCount(), sweptLeft);
        return std::nullopt;
    }
    return step;
}

// The plain renames the clear is set against.
struct Renames {
    double ms = 0;
    double cpuMs = 0;
    double sameMs = 0;
    double sameCpuMs = 0;
    qsizetype moved = 0;
};

// Prints every figure and gives whether the targets were met.
bool printFigures(const Step& clear, const Step& undo, const Step& settled, const Step& sweep, const Renames& renames)
{
    // The verdict's reference is the one that renames what the clear moves:
    // two files an item and the aggregates, not one an item.
    const double ratio = clear.ms / renames.sameMs;
    std::printf("Clear all, %d items with readable copies: %.1f ms\n", itemCount, clear.ms);
    std::printf("Plain renames of the files the clear moves, %lld files in the same folders' shapes: %.1f ms\n",
        static_cast<long long>(renames.moved), renames.sameMs);
    std::printf("ratio: %.2f (limit %.0f)\n", ratio, ratioLimit);
    std::printf("Plain renames into a folder, one file an item, %d files: %.1f ms, ratio %.2f\n", itemCount, renames.ms,
        clear.ms / renames.ms);
    std::printf("CPU time of the clear all (every thread, the main thread's 1 ms ticks included): %.1f ms;"
                " of the plain renames of the same files: %.1f ms; of one file an item: %.1f ms\n",
        clear.cpuMs, renames.sameCpuMs, renames.cpuMs);
    std::printf("Clear all once the first load's index is written: %.1f ms, ratio %.2f; CPU time %.1f ms (the clear's"
                " own, the index's build done)\n",
        settled.ms, settled.ms / renames.sameMs, settled.cpuMs);
    std::printf("longest main-thread stall while clearing: %lld ms (limit %lld; the main thread's CPU within one"
                " stall at most %.1f ms)\n",
        static_cast<long long>(clear.stallMs), static_cast<long long>(stallLimitMs), clear.stallCpuMs);
    std::printf("Undo of the clear all: %.1f ms, longest main-thread stall %lld ms (limit %lld; CPU at most %.1f ms)\n",
        undo.ms, static_cast<long long>(undo.stallMs), static_cast<long long>(stallLimitMs), undo.stallCpuMs);
    std::printf("Retention sweep of the whole library at start: %.1f ms, longest main-thread stall %lld ms (limit %lld;"
                " CPU at most %.1f ms)\n",
        sweep.ms, static_cast<long long>(sweep.stallMs), static_cast<long long>(stallLimitMs), sweep.stallCpuMs);
    std::printf("load at the end %s", qm::bench::machineLoad().constData());
    return ratio <= ratioLimit && clear.stallMs <= stallLimitMs && undo.stallMs <= stallLimitMs
        && sweep.stallMs <= stallLimitMs;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qm::bench::useHome(home.path());
    QCoreApplication application(argc, argv);

    const QString directory = home.path() + QStringLiteral("/history");
    const QString mirror = home.path() + QStringLiteral("/Documents/Quillmarsh/History");
    QDir().mkpath(directory);
    auto writer = std::make_shared<qm::TranscriptWriter>(qm::TranscriptWriter::Dependencies{mirror, {}, nullptr});
    std::printf("load at the start %s", qm::bench::machineLoad().constData());
    const QStringList moved = generateLibrary(directory, mirror, *writer);

    qm::HistoryStore::Dependencies dependencies;
    dependencies.directory = directory;
    dependencies.mirrorDirectory = mirror;
    qm::HistoryStore store(dependencies);
    store.setMirror(writer);
    if (!runUntil([&] { return !store.isLoading(); }, 120'000) || store.itemCount() != itemCount) {
        std::fprintf(stderr, "the generated library did not load (%d items)\n", store.itemCount());
        return 1;
    }
    const std::optional<Step> clear = clearOnce(store, directory);
    if (!clear)
        return 1;
    const std::optional<Step> undo = undoOnce(store);
    if (!undo)
        return 1;
    const std::optional<Step> settled = settledClear(store);
    if (!settled)
        return 1;
    const std::optional<Step> sweep = retentionSweep(dependencies, writer, directory);
    if (!sweep)
        return 1;

    Renames renames;
    renames.ms = plainRenamesMs(home.path() + QStringLiteral("/renames"), itemCount, renames.cpuMs);
    renames.sameMs = sameFileRenamesMs(home.path(), home.path() + QStringLiteral("/same-renames"), moved,
                                       renames.sameCpuMs);
    renames.moved = moved.size();
    const bool met = printFigures(*clear, *undo, *settled, *sweep, renames);
    std::printf("%s\n", met ? "met" : "MISSED");
    return qm::bench::statusOf(met);
}
