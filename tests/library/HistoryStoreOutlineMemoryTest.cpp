// SPDX-License-Identifier: GPL-3.0-or-later
// What a library past the list's share of the texts holds while it loads and
// lists: one batch of texts at a time without its index, the texts listed
// before the limit given up a slice at a time, and ten thousand items in
// little memory.
#include "HistoryStoreOutlines.h"

#include "base/MainThread.h"
#include "library/LibraryIndex.h"
#include "library/internal/ItemOrder.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <malloc.h>
#include <string>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// Without its index the load reads the records a batch at a time and lets
// each batch go once it is listed and kept in the index: whether the list
// keeps the texts (all, none, or the first ones until the library grows past
// what it holds), the load never holds more than one batch of texts and
// segments, the index ends with every record, and the list of a library past
// the limit holds outlines only, even those read just before it got there.
TEST_F(HistoryStoreOutlines, WithoutItsIndexTheLoadHoldsOneBatchOfTextsAtATime)
{
    constexpr int itemCount = 120;
    constexpr qsizetype perBatch = 10;
    qint64 bodies = 0;
    qint64 largest = 0;
    for (int i = 0; i < itemCount; ++i) {
        HistoryItem talk = item(QStringLiteral("long talk %1").arg(i), 600 + i);
        talk.text = QStringLiteral("words of talk %1 ").arg(i).repeated(40 + i % 7);
        talk.segments = {HistorySegment{0, 3, talk.text}};
        bodies += talk.bodyBytes();
        largest = std::max(largest, talk.bodyBytes());
        stored(talk);
    }
    for (const HistoryItem& talk : talks)
        largest = std::max(largest, talk.bodyBytes());
    const QString indexFile = home + QStringLiteral("/cache/Quillmarsh/library-index.sqlite");
    std::vector<HistoryItem> truth = HistoryStore::loadItems(directory);
    library::sortNewestFirst(truth);
    const struct {
        const char* name;
        qint64 bodiesKept;
        bool listsOutlines;
    } cases[] = {
        {"a list of outlines", 0, true},
        {"a list that outlines once past the limit", bodies / 2, true},
        {"a list that keeps the texts", std::numeric_limits<qint64>::max(), false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        QFile::remove(indexFile);
        std::vector<HistoryItem> handedOver;
        bool outlinedAtLast = false;
        qint64 heldAtMost = -1;
        const bool written = HistoryStore::loadItemsInBatches(directory, indexFile, perBatch,
            [&](std::vector<HistoryItem> batch, QHash<QUuid, QStringList>, bool outlined) {
                handedOver.insert(handedOver.end(), batch.begin(), batch.end());
                outlinedAtLast = outlined;
            },
            each.bodiesKept, &heldAtMost);
        EXPECT_TRUE(written);
        EXPECT_EQ(handedOver.size(), truth.size());
        EXPECT_EQ(outlinedAtLast, each.listsOutlines);
        EXPECT_GT(heldAtMost, 0);
        EXPECT_LE(heldAtMost, perBatch * largest) << "of " << bodies << " bytes of texts and segments";
        EXPECT_EQ(LibraryIndex(indexFile).entryCount(), int(truth.size()));
        // The index holds the records as the files do: a start with it
        // lists them, reading none of the files, and holds no text.
        heldAtMost = -1;
        std::vector<HistoryItem> fromIndex;
        HistoryStore::loadItemsInBatches(directory, indexFile, perBatch,
            [&](std::vector<HistoryItem> batch, QHash<QUuid, QStringList>, bool) {
                fromIndex.insert(fromIndex.end(), batch.begin(), batch.end());
            },
            0, &heldAtMost);
        EXPECT_EQ(heldAtMost, 0);
        library::sortNewestFirst(fromIndex);
        ASSERT_EQ(fromIndex.size(), truth.size());
        for (std::size_t i = 0; i < truth.size(); ++i)
            EXPECT_EQ(fromIndex[i], truth[i].outlined()) << truth[i].sourceName.toStdString();
        std::vector<HistoryItem> whole = HistoryStore::loadItems(directory, nullptr, indexFile);
        library::sortNewestFirst(whole);
        EXPECT_EQ(whole, truth) << "the whole records, texts and segments";

        QFile::remove(indexFile);
        HistoryStore::Dependencies given = dependencies();
        given.indexFile = indexFile;
        given.bodiesKept = each.bodiesKept;
        const auto store = loadedStore(given);
        ASSERT_EQ(store->items().size(), truth.size());
        EXPECT_EQ(store->listsOutlines(), each.listsOutlines);
        const auto withBodies = std::count_if(
            store->items().begin(), store->items().end(), [](const HistoryItem& listed) { return listed.hasBody(); });
        EXPECT_EQ(withBodies, each.listsOutlines ? 0 : qsizetype(truth.size()));
        EXPECT_EQ(store->withBody(store->items()[itemCount / 2]), truth[itemCount / 2]);
    }
}

// A library that grows past what the list holds of the texts late in its
// load gives up the texts of the thousands of items listed by then a slice
// per turn of the event loop, never all in one (each outline takes some ten
// microseconds: 5,000 of them held the main thread for 57 ms), and its load
// ends only once every loaded item is an outline.
TEST_F(HistoryStoreOutlines, TheTextsListedBeforeTheLimitAreGivenUpASliceAtATime)
{
    const int itemCount = int(3 * HistoryStore::outlinedPerTurn + 100);
    qint64 bodies = 0;
    for (const HistoryItem& talk : talks)
        bodies += talk.bodyBytes();
    QDir().mkpath(directory);
    for (int i = 0; i < itemCount; ++i) {
        HistoryItem talk = item(QStringLiteral("talk %1").arg(i), 600 + i);
        talk.text = QStringLiteral("words of talk %1").arg(i);
        talk.segments = {HistorySegment{0, 3, talk.text}};
        bodies += talk.bodyBytes();
        QFile file(historyfile::filePath(directory, talk.id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(historyfile::encode(talk, false));
    }
    HistoryStore::Dependencies given = dependencies();
    given.indexFile = QStringLiteral("-");
    given.bodiesKept = bodies - 1; // past it with the last record read
    auto store = std::make_unique<HistoryStore>(std::move(given));
    const auto withBodies = [&store] {
        return qsizetype(std::count_if(store->items().begin(), store->items().end(),
            [](const HistoryItem& listed) { return listed.hasBody(); }));
    };
    // Looks between the store's turns: the look is posted anew each time and
    // the turns come on a timer, so a turn of the event loop runs one of each.
    // Each merge is looked at as it is made, before a turn outlines any of it:
    // a main thread slower than the reading takes every batch in one merge,
    // whose rise the next look would see together with the first turn's drop.
    // So is the load's end, since the wait below stops running events once
    // the last turn has ended the load. Only changes are kept.
    std::vector<qsizetype> seen;
    const auto note = [&seen](qsizetype held) {
        if (seen.empty() || seen.back() != held)
            seen.push_back(held);
    };
    std::function<void()> look = [&] {
        note(withBodies());
        if (store->isLoading())
            postToMainThread(look);
    };
    postToMainThread(look);
    QObject::connect(store.get(), &HistoryStore::itemsChanged, [&] { note(withBodies()); });
    qsizetype atTheEnd = -1;
    QObject::connect(store.get(), &HistoryStore::isLoadingChanged, [&] {
        atTheEnd = withBodies();
        note(atTheEnd);
    });
    waitForLoad(*store);
    // The look still posted sees the load ended and posts no other, so
    // none outlives the test.
    drainMainThread();

    ASSERT_EQ(store->itemCount(), itemCount + int(talks.size()));
    EXPECT_TRUE(store->listsOutlines());
    EXPECT_EQ(atTheEnd, 0) << "the load ends once every loaded item is an outline";
    qsizetype largestDrop = 0;
    int drops = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        largestDrop = std::max(largestDrop, seen[i - 1] - seen[i]);
        drops += seen[i] < seen[i - 1] ? 1 : 0;
    }
    // Every text listed is given up in turns of at most `outlinedPerTurn`,
    // and each turn is seen: as many drops as that takes, or more when a
    // turn ran out of time first.
    const qsizetype perTurn = qsizetype(HistoryStore::outlinedPerTurn);
    const qsizetype mostHeld = *std::max_element(seen.begin(), seen.end());
    std::string looks;
    for (const qsizetype held : seen)
        looks += std::to_string(held) + ' ';
    EXPECT_LE(largestDrop, perTurn) << "of " << store->itemCount() << " items; looks saw " << looks;
    EXPECT_GE(mostHeld, 3 * perTurn) << looks;
    EXPECT_GE(drops, (mostHeld + perTurn - 1) / perTurn) << "looks saw " << looks;
}

std::size_t residentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    return status.readAll().split(' ').value(1).toULongLong() * std::size_t(sysconf(_SC_PAGESIZE));
}

// 10,000 transcripts, whose texts and segments would take some 150 MiB, are
// listed from the index in a small part of that.
TEST_F(HistoryStoreOutlines, TenThousandItemsAreListedInLittleMemory)
{
    constexpr int itemCount = 10'000;
    constexpr int wordsPerItem = 400;
    QDir().mkpath(directory);
    qint64 bodies = 0;
    for (int i = 0; i < itemCount; ++i) {
        HistoryItem talk = item(QStringLiteral("talk %1").arg(i), i);
        QStringList words;
        for (int w = 0; w < wordsPerItem; ++w)
            words.append(QStringLiteral("word%1").arg((i * 7 + w * 13) % 5000));
        for (int s = 0; s < 20; ++s)
            talk.segments.push_back({float(s), float(s + 1), words.mid(s * 20, 20).join(QLatin1Char(' ')), std::nullopt, std::nullopt});
        talk.text = words.join(QLatin1Char(' '));
        bodies += talk.bodyBytes();
        QFile file(historyfile::filePath(directory, talk.id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(historyfile::encode(talk, false));
    }
    ASSERT_GT(bodies, 3 * HistoryStore::bodiesKeptBytes / 2);
    // Ten thousand long records take far longer than the usual fixture on a
    // loaded machine, above all the first start, which writes the index.
    const auto loadedLarge = [this] {
        auto store = startStore(dependencies());
        EXPECT_TRUE(QM_PUMP_UNTIL(!store->isLoading() && !store->isRemoving(), std::chrono::minutes(2)));
        return store;
    };
    // Makes the index, postings too, so that the start measured below only
    // lists: postings written meanwhile would hold texts of their own.
    loadedLarge()->waitForIndex();
    malloc_trim(0);
    const std::size_t before = residentBytes();
    const auto store = loadedLarge();
    ASSERT_EQ(store->itemCount(), itemCount + int(talks.size()));
    EXPECT_TRUE(store->listsOutlines());
    // Weighed once the index's worker has warmed the literal matching and
    // the texts the list gave up while it outlined are freed (both on
    // workers, after the load), so that the figure does not depend on how
    // far they got.
    store->waitForIndex();
    store->waitForReleasedTexts();
    malloc_trim(0);
    const double grownMiB = double(residentBytes() - std::min(before, residentBytes())) / (1024 * 1024);
    // Whole items would hold at least the bodies; the margin leaves room for
    // the index worker, which starts the postings meanwhile (measured growth
    // 30-42 MiB on a loaded machine, bodies some 150 MiB).
    EXPECT_LT(grownMiB, double(bodies) / (1024 * 1024) / 2) << "the list holds " << grownMiB << " MiB";
    EXPECT_EQ(store->withBody(store->items()[itemCount / 2]).segmentCount(), 20);
}

} // namespace
} // namespace qm::test
