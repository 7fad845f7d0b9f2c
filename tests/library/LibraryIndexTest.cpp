// SPDX-License-Identifier: GPL-3.0-or-later
// The library's persistent index: records read back from it only while their
// files are unchanged, and a database that cannot be trusted made again from
// the files, which stay as they were.
#include "HistoryStoreFixture.h"

#include "library/LibraryIndex.h"
#include "library/internal/ItemBlob.h"

#include <sqlite3.h>

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace qm::test {
namespace {

class LibraryIndexTest : public HistoryStoreFixture {
protected:
    QString indexFile = home + QStringLiteral("/cache/Quillmarsh/library-index.sqlite");

    void SetUp() override
    {
        // One item with every field the record holds, and plain ones.
        HistoryItem full = item(QStringLiteral("Full"), 10, QStringLiteral("Talks"));
        full.language = QStringLiteral("ru");
        full.text = QStringLiteral("first part second part");
        full.segments = {HistorySegment{0, 1.5f, QStringLiteral("first part"), QStringLiteral("S1"),
                             std::vector<HistoryWord>{{QStringLiteral(" first"), 0, 0.5f}, {QStringLiteral(" part"), 0.5f, 1.5f}}},
            HistorySegment{1.5f, 3, QStringLiteral("second part"), std::nullopt, std::nullopt}};
        full.audioPath = QStringLiteral("/media/talk.m4a");
        VideoMetadata video;
        video.title = QStringLiteral("Title");
        video.description = QStringLiteral("About");
        video.uploader = QStringLiteral("Someone");
        video.uploaderURL = QStringLiteral("https://example.org/u");
        video.channel = QStringLiteral("Talks");
        video.channelID = QStringLiteral("c1");
        video.channelURL = QStringLiteral("https://example.org/c");
        video.uploadDate = QStringLiteral("20240101");
        video.duration = 600;
        video.viewCount = 10;
        video.likeCount = 2;
        video.dislikeCount = 1;
        video.commentCount = 3;
        video.averageRating = 4.5;
        video.ageLimit = 0;
        video.language = QStringLiteral("ru");
        video.tags = QStringList{"a", "b"};
        video.categories = QStringList{};
        video.thumbnailURL = QStringLiteral("https://example.org/t.jpg");
        video.webpageURL = QStringLiteral("https://example.org/v");
        video.extractor = QStringLiteral("generic");
        video.extractorKey = QStringLiteral("Generic");
        video.chapters = std::vector<VideoMetadata::Chapter>{{0.0, 1.0, QStringLiteral("c")}, {std::nullopt, 2.0, std::nullopt}};
        full.videoMetadata = video;
        records.push_back(stored(full));
        for (int i = 0; i < 5; ++i)
            records.push_back(stored(item(QStringLiteral("plain %1").arg(i), 100 + i)));
    }

    std::vector<HistoryItem> load() { return HistoryStore::loadItems(directory, nullptr, indexFile); }
    std::vector<HistoryItem> truth() { return HistoryStore::loadItems(directory); }
    int entries() { return LibraryIndex(indexFile).entryCount(); }

    QByteArray recordDigest()
    {
        QCryptographicHash digest(QCryptographicHash::Sha256);
        for (const QString& name : QDir(directory).entryList(QDir::Files, QDir::Name))
            digest.addData(readFile(directory + QLatin1Char('/') + name));
        return digest.result();
    }

    // Runs one statement on the index from outside.
    void onIndex(const char* sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(indexFile).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // One number a query on the index from outside gives; -1 when it fails.
    qint64 countOnIndex(const char* sql)
    {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        qint64 counted = -1;
        if (sqlite3_open(QFile::encodeName(indexFile).constData(), &db) == SQLITE_OK
            && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            counted = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return counted;
    }

    std::vector<HistoryItem> records;
};

// The index's form of an item gives back every text as it was: one UTF-8
// cannot hold (a lone surrogate) kept apart, segments that are the text's
// pieces cut from it again, and segments that are not kept whole; the
// text's bytes are found without the rest only when they are UTF-8.
TEST(ItemBlob, EveryTextComesBackAsItWas)
{
    const auto segment = [](const QString& text) { return HistorySegment{0, 1, text, std::nullopt, std::nullopt}; };
    const QString lone = QStringLiteral("half ") + QChar(0xDC00) + QStringLiteral(" pair");
    struct Case {
        const char* label;
        QString text;
        std::vector<HistorySegment> segments;
        bool utf8;
    };
    const std::vector<Case> cases = {
        {"pieces", QStringLiteral("one two three"), {segment("one"), segment("two three")}, true},
        {"edited", QStringLiteral("one 2 three"), {segment("one"), segment("two three")}, true},
        {"pieces with spaces", QStringLiteral(" a  b "), {segment(" a"), segment(""), segment("b ")}, true},
        {"lone surrogate", lone, {segment("half"), segment(QString(QChar(0xDC00)) + " pair")}, false},
        {"lone surrogate in a segment", QStringLiteral("ok"), {segment(QString(QChar(0xD800)))}, true},
        {"no text", QString(), {}, true},
        {"letters of every plane", QStringLiteral("é\U0001F600\u212A"), {segment("é\U0001F600\u212A")}, true},
        // Each starting where the one before ends, with speakers and words or none.
        {"pieces one after another", QStringLiteral("a b c d"),
            {HistorySegment{0, 1, QStringLiteral("a"), std::nullopt, std::nullopt},
                HistorySegment{1, 2, QStringLiteral("b"), QStringLiteral("S2"),
                    std::vector<HistoryWord>{{QStringLiteral(" b"), 1, 1.5f}, {QStringLiteral(""), 1.5f, 2}}},
                HistorySegment{2, 2.5f, QStringLiteral("c"), std::nullopt, std::vector<HistoryWord>{}},
                HistorySegment{3, 2, QStringLiteral("d"), QStringLiteral(""), std::nullopt}},
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HistoryItem item;
        item.id = QUuid::createUuid();
        item.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
        item.sourceName = QStringLiteral("talk ") + QChar(0xD83D);
        item.text = c.text;
        item.segments = c.segments;
        const QByteArray blob = library::encodeItemBlob(item);
        const std::optional<HistoryItem> back = library::decodeItemBlob(blob);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, item);
        EXPECT_EQ(back->sourceName, item.sourceName);
        const auto bytes = library::itemBlobText(blob);
        EXPECT_EQ(bytes.has_value(), c.utf8);
        if (bytes)
            EXPECT_EQ(*bytes, QByteArrayView(item.text.toUtf8()));
        EXPECT_FALSE(library::decodeItemBlob(QByteArrayView(blob).chopped(1))) << "a cut blob is refused";
    }
}

// A blob whose segments are the text's pieces but name more of it than there
// is is refused: here a segment follows one that ends at the text's end (the
// bound once let any length pass there; the fuzz regressions hold the long
// ones, whose place then overflowed).
TEST(ItemBlob, PiecesPastTheTextsEndAreRefused)
{
    HistoryItem item;
    item.id = QUuid::createUuid();
    item.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    item.text = QStringLiteral("a ");
    item.segments = {HistorySegment{0, 1, QStringLiteral("a"), std::nullopt, std::nullopt},
        HistorySegment{1, 2, QString(), std::nullopt, std::nullopt}};
    const QByteArray blob = library::encodeItemBlob(item);
    ASSERT_TRUE(library::decodeItemBlob(blob));
    // The same blob with its text one space shorter: the second piece starts
    // past the end of "a". The text is the blob's first field after its magic.
    const quint32 shorter = 1;
    const QByteArray cut = blob.first(4) + QByteArray(reinterpret_cast<const char*>(&shorter), sizeof shorter)
                           + QByteArray("a") + blob.sliced(4 + 4 + 2);
    EXPECT_FALSE(library::decodeItemBlob(cut)) << "an empty piece past the end";
}

// The first load keeps every record in the index; later loads take an
// unchanged record from there, and a changed or replaced file from the file.
TEST_F(LibraryIndexTest, RecordsComeFromTheIndexOnlyWhileTheirFileIsUnchanged)
{
    const std::vector<HistoryItem> fromFiles = truth();
    ASSERT_EQ(fromFiles.size(), records.size());
    EXPECT_EQ(load(), fromFiles);
    EXPECT_EQ(entries(), int(records.size()));
    EXPECT_EQ(load(), fromFiles) << "every field comes back from the index as the file holds it";

    // What the index holds is what the next load lists, while the file is unchanged...
    const QString full = historyfile::filePath(directory, records[0].id);
    onIndex(QStringLiteral("UPDATE items SET item = (SELECT i.item FROM items i JOIN records r ON r.key = i.key"
                           " WHERE r.path = '%1') WHERE key = (SELECT key FROM records WHERE path = '%2')")
                .arg(historyfile::filePath(directory, records[1].id), full)
                .toUtf8()
                .constData());
    const std::vector<HistoryItem> spoiled = load();
    const auto listedAs = [&](const QUuid& id) {
        return std::count_if(spoiled.begin(), spoiled.end(), [&](const HistoryItem& listed) { return listed.id == id; });
    };
    EXPECT_EQ(listedAs(records[1].id), 2) << "the kept copy is used unread";
    EXPECT_EQ(listedAs(records[0].id), 0);

    // ...and no longer once the file changed, even to the same size and time.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(full).constData(), &before), 0);
    const QByteArray bytes = readFile(full);
    QFile::remove(full);
    writeFile(full, bytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(full).constData(), times, 0), 0);
    EXPECT_EQ(load(), fromFiles);

    // Removed and added files: the index follows the folder.
    QFile::remove(historyfile::filePath(directory, records[2].id));
    stored(item(QStringLiteral("new"), 1));
    EXPECT_EQ(load(), truth());
    EXPECT_EQ(entries(), int(records.size()));
    // Records written again kept their keys, under which their items are.
    EXPECT_EQ(countOnIndex("SELECT count(*) FROM items"), qint64(records.size()));
    EXPECT_EQ(countOnIndex("SELECT count(*) FROM items WHERE key NOT IN (SELECT key FROM records)"), 0);
}

// A database that cannot be trusted is made again from the record files and
// never read: garbage, a cut file, another schema version, other tables, a
// lock held by another connection.
TEST_F(LibraryIndexTest, AnUntrustedDatabaseIsMadeAgainAndTheRecordsStayAsTheyWere)
{
    struct Case {
        const char* label;
        std::function<void()> spoil;
    };
    sqlite3* holder = nullptr;
    const Case cases[] = {
        {"garbage", [&] { writeFile(indexFile, QByteArray(8192, 'x')); }},
        {"cut in half",
            [&] {
                const QByteArray whole = readFile(indexFile);
                QFile::remove(indexFile + "-wal");
                writeFile(indexFile, whole.left(whole.size() / 2));
            }},
        {"another version", [&] { onIndex("PRAGMA user_version = 99"); }},
        // Its bit sets lack the runs across spaces that queries now look up.
        {"six versions before", [&] { onIndex("PRAGMA user_version = 4"); }},
        // Its postings are a row per token and document, read as segments they would answer wrongly.
        {"five versions before", [&] { onIndex("PRAGMA user_version = 5"); }},
        // It has bit sets where the literal matching now reads its runs.
        {"three versions before", [&] { onIndex("PRAGMA user_version = 7"); }},
        // Its folded texts are whole and apart: its items would be read for folded texts they lack.
        {"two versions before", [&] { onIndex("PRAGMA user_version = 8"); }},
        // Its postings and runs are keyed by two columns: read by one key they would be missed.
        {"the version before", [&] { onIndex("PRAGMA user_version = 9"); }},
        // The version before's tables under this version's number: their columns are probed too.
        {"the tables of the version before",
            [&] {
                onIndex("DROP TABLE postings; CREATE TABLE postings(segment INTEGER NOT NULL, term INTEGER NOT NULL,"
                        " postings BLOB NOT NULL, PRIMARY KEY(segment, term)) WITHOUT ROWID");
            }},
        {"other tables", [&] { onIndex("DROP TABLE records; CREATE TABLE records(x)"); }},
        {"held by another connection",
            [&] {
                ASSERT_EQ(sqlite3_open(QFile::encodeName(indexFile).constData(), &holder), SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
            }},
    };
    const std::vector<HistoryItem> fromFiles = truth();
    const QByteArray digest = recordDigest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(load(), fromFiles);
        c.spoil();
        EXPECT_EQ(load(), fromFiles);
        EXPECT_EQ(entries(), int(records.size())) << "made again and filled";
        EXPECT_EQ(QFileInfo(indexFile).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
        EXPECT_EQ(recordDigest(), digest);
        if (holder)
            sqlite3_close(std::exchange(holder, nullptr));
    }
}

// A full disk under the index: the load still lists every record from its
// file, and the index that could not be written is removed rather than left
// to be trusted. Mounting the small file system needs root (the test machines
// run the tests as root); elsewhere the test is skipped.
TEST_F(LibraryIndexTest, AnIndexThatCannotBeWrittenIsRemovedAndTheLibraryStillLoads)
{
    // Fifteen records of a million characters: the load writes the rows of
    // every five (a segment's worth of text) at once, and the disk holds
    // the empty index and one such segment.
    for (int i = 0; i < 15; ++i) {
        HistoryItem large = item(QStringLiteral("large %1").arg(i), 200 + i);
        large.text = QString(1'000'000, u'w') + QString::number(i);
        records.push_back(stored(large));
    }
    const QString folder = QFileInfo(indexFile).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    struct SmallDisk {
        explicit SmallDisk(std::string at)
            : path(std::move(at))
            , mounted(::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m,mode=0700") == 0)
        {
        }
        SmallDisk(const SmallDisk&) = delete;
        ~SmallDisk()
        {
            if (mounted)
                ::umount2(path.c_str(), MNT_DETACH);
        }
        std::string path;
        bool mounted;
    };
    std::optional<SmallDisk> full;
    full.emplace(QFile::encodeName(folder).toStdString());
    if (!full->mounted)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QByteArray digest = recordDigest();
    const std::vector<HistoryItem> fromFiles = truth();

    EXPECT_EQ(load(), fromFiles);
    EXPECT_FALSE(QFileInfo::exists(indexFile)) << "a half-written index is not left behind";
    EXPECT_EQ(recordDigest(), digest);
    // The same, a record at a time as the first load hands them over: the
    // disk fills after a segment was written, and that goes too. A batch is
    // handed over before its segment is written, so whether the index is
    // there at each handing over tells when the write failed; once it is
    // removed, the load writes no more and does not make it again.
    std::vector<HistoryItem> batched;
    std::vector<bool> indexThere;
    EXPECT_FALSE(HistoryStore::loadItemsInBatches(directory, indexFile, 1,
        [&](std::vector<HistoryItem> batch, QHash<QUuid, QStringList>, bool) {
            indexThere.push_back(QFileInfo::exists(indexFile));
            batched.insert(batched.end(), batch.begin(), batch.end());
        }));
    EXPECT_EQ(batched, fromFiles);
    EXPECT_FALSE(QFileInfo::exists(indexFile)) << "a half-written index is not left behind";
    const auto failedBefore = std::find(indexThere.begin(), indexThere.end(), false);
    EXPECT_GE(failedBefore - indexThere.begin(), 5) << "a segment was written before the disk filled";
    EXPECT_NE(failedBefore, indexThere.end()) << "the failed write removed the index while the load ran";
    EXPECT_TRUE(std::all_of(failedBefore, indexThere.end(), [](bool there) { return !there; }));

    full.reset();
    EXPECT_EQ(load(), fromFiles);
    EXPECT_EQ(entries(), int(records.size())) << "with room again, the next start makes the index";
}

// An index made from nothing is written without syncing each commit: the
// marker beside it says so until the whole index is on the disk. A start that
// finds the marker (the machine went down meanwhile) makes the index again
// from the files instead of trusting it, and lists every item once; an index
// whose making ended is trusted as it is.
TEST_F(LibraryIndexTest, AnIndexMadeFromNothingIsTrustedOnlyOnceItsMakingEnded)
{
    const QString marker = indexFile + QStringLiteral("-building");
    const std::vector<HistoryItem> fromFiles = truth();
    {
        LibraryIndex making(indexFile);
        ASSERT_TRUE(making.isAvailable());
        EXPECT_TRUE(making.wasRebuilt());
        EXPECT_TRUE(QFileInfo::exists(marker)) << "the marker is on the disk before the first unsynced commit";
    }
    EXPECT_FALSE(QFileInfo::exists(marker)) << "a making that ended lets the marker go";
    EXPECT_EQ(load(), fromFiles);
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_FALSE(LibraryIndex(indexFile).wasRebuilt()) << "the index made is trusted";
    ASSERT_EQ(entries(), int(records.size()));

    // The machine went down while the index was being made: its pages may
    // never have reached the disk, whatever the file says now.
    onIndex("UPDATE items SET item = zeroblob(8)");
    writeFile(marker, "building\n");
    std::vector<HistoryItem> listed;
    EXPECT_TRUE(HistoryStore::loadItemsInBatches(directory, indexFile, 2,
        [&](std::vector<HistoryItem> batch, QHash<QUuid, QStringList>, bool) {
            listed.insert(listed.end(), batch.begin(), batch.end());
        }));
    const auto byTime = [](std::vector<HistoryItem> items) {
        std::sort(items.begin(), items.end(), [](const HistoryItem& a, const HistoryItem& b) { return a.createdAt > b.createdAt; });
        return items;
    };
    EXPECT_EQ(byTime(listed), byTime(fromFiles)) << "every item once, read from its file";
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_EQ(entries(), int(records.size()));
    EXPECT_EQ(load(), fromFiles);
}

// Deleting the index loses nothing: the store lists the same library, and
// the next start has the index back.
TEST_F(LibraryIndexTest, TheStoreListsTheSameLibraryWithAndWithoutItsIndex)
{
    auto given = dependencies();
    given.indexFile = indexFile;
    const std::vector<HistoryItem> first = loadedStore(given)->items();
    ASSERT_EQ(first.size(), records.size());
    ASSERT_TRUE(QFile::remove(indexFile));
    EXPECT_EQ(loadedStore(given)->items(), first);
    EXPECT_EQ(entries(), int(records.size()));
    EXPECT_EQ(loadedStore(given)->items(), first);
}

// A large library's outlines come from the index newest first however its
// rows lie in the table, in the order the files give: of equal times in
// listing order, every time in one batch (the first small, for the first
// screen), and the list is the one read from the files. The times repeat
// and the records are written in an order of their own, so that rows of
// one time lie all over the table and the first batch ends inside a run of
// equal times.
TEST_F(LibraryIndexTest, TheOutlinesComeNewestFirstWhereverTheirRowsLie)
{
    constexpr int extra = int(HistoryStore::indexBatch) + 600;
    QDir().mkpath(directory);
    for (int i = 0; i < extra; ++i) {
        // Seven items a minute, from 27 hours ago, in a shuffled order.
        HistoryItem talk = item(QStringLiteral("talk %1").arg(i), 60 * ((i * 389) % (extra / 7 + 1)));
        QFile file(historyfile::filePath(directory, talk.id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(historyfile::encode(talk, false));
    }
    auto plain = dependencies();
    plain.indexFile = QStringLiteral("-");
    plain.bodiesKept = 0;
    auto given = plain;
    given.indexFile = indexFile;
    const std::vector<HistoryItem> fromFiles = loadedStore(plain)->items();
    ASSERT_EQ(fromFiles.size(), records.size() + extra);
    loadedStore(given); // makes the index

    std::vector<std::vector<HistoryItem>> batches;
    EXPECT_TRUE(HistoryStore::loadItemsInBatches(directory, indexFile, HistoryStore::firstLoadBatch,
        [&](std::vector<HistoryItem> batch, QHash<QUuid, QStringList>, bool outlined) {
            EXPECT_TRUE(outlined);
            batches.push_back(std::move(batch));
        },
        0, nullptr, true));
    ASSERT_GE(batches.size(), 3u);
    EXPECT_LT(batches.front().size(), 2 * std::size_t(HistoryStore::firstIndexBatch));
    std::vector<HistoryItem> joined;
    for (std::size_t b = 0; b < batches.size(); ++b) {
        if (b > 0 && !batches[b].empty() && !batches[b - 1].empty())
            EXPECT_GT(batches[b - 1].back().createdAt, batches[b].front().createdAt) << "no time straddles two batches";
        joined.insert(joined.end(), batches[b].begin(), batches[b].end());
    }
    EXPECT_EQ(joined, fromFiles);
    EXPECT_EQ(loadedStore(given)->items(), fromFiles);
}

// With its index gone the store lists the records read so far while it reads
// the rest, a batch at a time, and ends with the whole library in its order;
// with the index back, the newest come first in a small batch, then the rest.
TEST_F(LibraryIndexTest, WithoutItsIndexTheListGrowsWhileTheRecordsAreRead)
{
    const int total = int(3 * HistoryStore::firstLoadBatch + 10);
    // Plain writes: the atomic writer's flush per file would make this slow.
    for (int i = int(records.size()); i < total; ++i) {
        const HistoryItem extra = item(QStringLiteral("extra %1").arg(i), 1000 + i);
        QFile file(historyfile::filePath(directory, extra.id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(historyfile::encode(extra, false));
    }
    auto given = dependencies();
    given.indexFile = indexFile;
    auto plain = dependencies();
    plain.indexFile = QStringLiteral("-");
    std::vector<HistoryItem> firstListed;
    // With the index, the first listed are the newest it holds (all but `read`, read from its file).
    const auto listedWhileLoading = [&](bool fromIndex, const QUuid& read = {}) {
        auto store = startStore(given);
        std::vector<int> counts;
        firstListed.clear();
        QObject::connect(store.get(), &HistoryStore::itemsChanged, [&counts, &store, &firstListed] {
            if (!store->isLoading())
                return;
            counts.push_back(store->itemCount());
            if (counts.size() == 1)
                firstListed = store->items();
        });
        waitForLoad(*store);
        std::vector<HistoryItem> whole = loadedStore(plain)->items();
        EXPECT_EQ(store->items(), whole) << "the same library as without an index";
        std::erase_if(whole, [&](const HistoryItem& item) { return item.id == read; });
        // (Unless the main thread took everything at once.)
        EXPECT_TRUE(!fromIndex || firstListed.size() == store->items().size()
            || std::equal(firstListed.begin(), firstListed.end(), whole.begin(),
                [](const HistoryItem& listed, const HistoryItem& item) { return listed.id == item.id; }))
            << "the first listed are the newest";
        return counts;
    };

    // A batch the main thread has not taken yet is joined by the next, so
    // the list grows by one batch or more at a time, ending whole.
    const auto growsBy = [total](const std::vector<int>& counts, const std::vector<int>& boundaries) {
        auto boundary = boundaries.begin();
        for (const int count : counts) {
            boundary = std::find(boundary, boundaries.end(), count);
            if (boundary == boundaries.end())
                return false;
        }
        return !counts.empty() && counts.back() == total;
    };
    const int batch = int(HistoryStore::firstLoadBatch);
    const int first = int(HistoryStore::firstIndexBatch);
    std::vector<int> counts = listedWhileLoading(false);
    EXPECT_TRUE(growsBy(counts, {batch, 2 * batch, 3 * batch, total})) << ::testing::PrintToString(counts);
    counts = listedWhileLoading(true);
    EXPECT_TRUE(growsBy(counts, {first, total})) << ::testing::PrintToString(counts);

    // A record changed outside the library is read from its file after the
    // index's, and still takes its place in the library's order.
    HistoryItem changed = historyfile::readItemFile(historyfile::filePath(directory, firstListed[5].id));
    changed.text = QStringLiteral("changed outside");
    historyfile::writeItemFile(directory, changed);
    counts = listedWhileLoading(true, changed.id);
    EXPECT_TRUE(growsBy(counts, {first, total - 1, total})) << ::testing::PrintToString(counts);
    EXPECT_TRUE(counts.front() == total || std::none_of(firstListed.begin(), firstListed.end(),
        [&](const HistoryItem& listed) { return listed.id == changed.id; }))
        << "not taken from the index";
}

// A start without the index writes every record's postings and runs as it
// lists, a segment at a time, the last one too, before the load ends: each
// document in exactly one segment, every segment with its postings and runs,
// and each token's postings naming exactly the documents that hold it.
TEST_F(LibraryIndexTest, AStartWithoutTheIndexWritesEverySegmentOfPostingsBeforeTheLoadEnds)
{
    // Three segments: two full ones and a short last one.
    const int added = int(2 * LibraryIndex::segmentItems) + 37;
    const auto wordOf = [](int number) {
        QString word = QStringLiteral("q");
        for (; number > 0; number /= 26)
            word += QChar(u'a' + number % 26);
        return word;
    };
    for (int i = 0; i < added; ++i) {
        HistoryItem extra = item(QStringLiteral("extra %1").arg(i), 1000 + i);
        extra.text = QStringLiteral("meadow %1 lantern").arg(wordOf(i + 1));
        QFile file(historyfile::filePath(directory, extra.id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(historyfile::encode(extra, false));
    }
    // In batches as the store's first load reads them.
    std::size_t listed = 0;
    ASSERT_TRUE(HistoryStore::loadItemsInBatches(directory, indexFile, HistoryStore::firstLoadBatch,
        [&listed](std::vector<HistoryItem> batch, QHash<QUuid, QStringList>, bool) { listed += batch.size(); }));
    ASSERT_EQ(listed, records.size() + std::size_t(added));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(indexFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const auto count = [db](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
        const qint64 counted = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return counted;
    };
    EXPECT_EQ(count("SELECT count(*) FROM documents"), qint64(records.size()) + added);
    EXPECT_EQ(count("SELECT count(*) FROM items WHERE key NOT IN (SELECT key FROM documents)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM document_terms"), qint64(records.size()) + added);
    EXPECT_GE(count("SELECT count(DISTINCT segment) FROM documents"), 3);
    // A posting's key holds its segment above the token's 32 bits, a run's above the run's 41.
    EXPECT_EQ(count("SELECT count(DISTINCT segment) FROM documents WHERE segment NOT IN (SELECT key >> 32 FROM postings)"), 0);
    EXPECT_EQ(count("SELECT count(DISTINCT segment) FROM documents WHERE segment NOT IN (SELECT key >> 41 FROM runs)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM terms"), count("SELECT count(DISTINCT key & 4294967295) FROM postings"));
    sqlite3_close(db);

    const auto index = LibraryIndex::openExisting(indexFile, false);
    ASSERT_TRUE(index);
    const auto shared = index->postingsOf(QStringLiteral("meadow"));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->documents.size(), std::size_t(added));
    EXPECT_TRUE(std::adjacent_find(shared->documents.begin(), shared->documents.end(), std::greater_equal<>())
        == shared->documents.end()) << "ascending, each once";
    for (const int i : {0, 1, 2047, 2048, 2049, 4095, 4096, added - 1}) {
        const auto own = index->postingsOf(wordOf(i + 1));
        ASSERT_TRUE(own) << i;
        EXPECT_EQ(own->documents.size(), 1u) << i;
    }
}

} // namespace
} // namespace qm::test
