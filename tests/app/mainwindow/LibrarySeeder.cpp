// SPDX-License-Identifier: GPL-3.0-or-later
// qm_seed_library: writes three transcripts into the library of the current
// home folder (HOME and the XDG variables decide where, as for the
// application), through the library store, the way the application saves
// them. scripts/person-path runs it on a fresh home before it starts the
// application. Prints the library folder; exits non-zero when a save fails.
#include "library/HistoryItem.h"
#include "library/HistoryStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

struct Seed {
    const char* sourceName;
    const char* text;
    int ageInHours;
};

const Seed seeds[] = {
    {"Harbour interview.m4a",
     "The tide comes in twice a day. We keep the boats on the north side when the wind turns.", 2},
    {"Team meeting.mp3", "First item: the release notes. Second item: who takes the support queue next week.", 26},
    {"Marsh lecture.wav", "Salt marshes store carbon in their soil, and they protect the coast from storms.", 75},
};

qm::HistoryItem itemFor(const Seed& seed)
{
    qm::HistoryItem item;
    item.sourceName = QString::fromUtf8(seed.sourceName);
    item.sourceType = qm::HistorySource::file;
    item.language = QStringLiteral("en");
    item.text = QString::fromUtf8(seed.text);
    item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-qint64(seed.ageInHours) * 3600);
    qm::HistorySegment segment;
    segment.start = 0;
    segment.end = 6.5f;
    segment.text = item.text;
    item.segments = {segment};
    return item;
}

// The store reads the folder on a worker when it is created; the saves wait
// until that first load is over, so the listing and the files agree.
void waitForFirstLoad(qm::HistoryStore& store)
{
    if (!store.isLoading())
        return;
    QEventLoop loop;
    QObject::connect(&store, &qm::HistoryStore::isLoadingChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qm::HistoryStore store;
    waitForFirstLoad(store);
    for (const Seed& seed : seeds) {
        const qm::HistoryItem item = itemFor(seed);
        store.insertAtFront(item);
        if (!store.save(item)) {
            std::fprintf(stderr, "could not save %s: %s\n", seed.sourceName, qPrintable(store.lastSaveErrorText()));
            return 1;
        }
    }
    std::printf("%s\n", qPrintable(store.directory()));
    return 0;
}
