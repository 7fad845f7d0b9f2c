// SPDX-License-Identifier: GPL-3.0-or-later
// Resets the library list over 10,000 generated transcripts (a quarter of them
// in 100 folders) and, in the same run, a QStringListModel with the same
// 10,000 titles; prints the median time of both and their ratio.
#include "BenchmarkRun.h"
#include "BenchmarkHome.h"
#include "base/Clock.h"
#include "library/HistoryItemFile.h"
#include "library/HistoryStore.h"
#include "library/view/LibraryListModel.h"

#include <QCoreApplication>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

const int itemCount = qm::bench::sized(10'000, 1'000);
constexpr int folderCount = 100;
const int repetitions = qm::bench::rounds(9);

double milliseconds(Steady::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. The list must hold at least one
// value. Nine timings give index 4, the true middle; an even count gives the upper of the two
// middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void generateLibrary(const QString& directory)
{
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < itemCount; ++i) {
        qm::HistoryItem item;
        // Each item is dated one minute after the one before, so no two share a creation time.
        item.createdAt = start.addSecs(i * 60);
        item.sourceName = QStringLiteral("Recording %1").arg(i);
        item.sourceType = static_cast<qm::HistorySource>(i % 4);
        item.model = QStringLiteral("base");
        item.text = QStringLiteral("Transcript number %1 with a few words of text.").arg(i);
        if (i % 4 == 0) {
            const QString folder = QStringLiteral("Folder %1").arg(i % folderCount);
            item.folderName = folder;
            // The id is derived from the folder's name, so items of the same folder get the same
            // id without a table of folders.
            item.folderID = QUuid::createUuidV5(QUuid(), folder);
        }
        qm::historyfile::writeItemFile(directory, item);
    }
}

// Measures elapsed time, not CPU time, so other load on the machine counts too.
template <typename Work>
double timed(Work work)
{
    const auto start = Steady::now();
    work();
    return milliseconds(Steady::now() - start);
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first and so destroyed last: the store and the list are gone before their directory
    // is removed.
    QTemporaryDir home;
    qm::bench::useHome(home.path());
    QCoreApplication application(argc, argv);

    const QString directory = home.path() + QStringLiteral("/history");
    QDir().mkpath(directory);
    // The records must be on disk before the store is constructed on this directory.
    generateLibrary(directory);
    qm::HistoryStore::Dependencies dependencies;
    dependencies.directory = directory;
    dependencies.mirrorDirectory = home.path() + QStringLiteral("/mirror");
    qm::HistoryStore store(dependencies);
    // The wait keeps the event loop running, for up to two minutes. The count is compared only
    // once loading has ended, so a partly loaded library is never timed.
    if (!QTest::qWaitFor([&] { return !store.isLoading(); }, 120'000) || store.itemCount() != itemCount) {
        std::fprintf(stderr, "the generated library did not load (%d items)\n", store.itemCount());
        return 1;
    }

    qm::LibraryListModel list(store, qm::Clock::system(), nullptr);
    // Gathered ahead of the timing, so the reference is charged for setStringList alone.
    QStringList titles;
    for (const auto& item : store.items())
        titles.append(item.sourceName);
    QStringListModel reference;

    std::vector<double> listTimes;
    std::vector<double> referenceTimes;
    // The two resets take turns, so a slow spell of the machine tends to fall on both.
    for (int i = 0; i < repetitions; ++i) {
        listTimes.push_back(timed([&] { list.reset(); }));
        referenceTimes.push_back(timed([&] { reference.setStringList(titles); }));
    }
    const double ours = median(listTimes);
    const double theirs = median(referenceTimes);
    std::printf("LibraryListModel reset, %d items: %.3f ms (%d rows)\n", itemCount, ours, list.rowCount());
    std::printf("QStringListModel reset, %d titles: %.3f ms\n", itemCount, theirs);
    std::printf("ratio: %.1f\n", ours / theirs);
    // Only the list's own median decides the result: 80 ms against 4 ms prints a ratio of 20.0 and
    // is still met.
    std::printf("%s: under 100 ms\n", ours < 100 ? "met" : "MISSED");
    return qm::bench::statusOf(ours < 100);
}
