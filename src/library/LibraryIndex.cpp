// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryIndex.h"

#include "base/AtomicFile.h"
#include "base/PrivateFolder.h"
#include "core/QuillmarshLog.h"
#include "library/internal/CutItem.h"
#include "library/internal/FoldedGrams.h"
#include "library/internal/ItemBlob.h"
#include "library/internal/PreparedRecord.h"
#include "library/internal/TermNumbers.h"
#include "library/internal/SegmentBuilder.h"
#include "library/internal/SegmentPostings.h"
#include "library/internal/RunDocuments.h"
#include "platform/StandardFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <future>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Raised whenever the layout of the tables, of the item blob or of the
// folded texts and their runs changes: a database of another version is made
// again, never read (runs folded otherwise would pass over texts that hold a
// query).
// 6: the postings are kept per token and segment, not per token and document.
// 7: the whole items lie apart from the records, which the start reads newest first.
// 8: the literal matching's candidates come from a table of folded runs per
// segment instead of a bit set per document; a document's token numbers lie
// apart from it, and its item id is 16 bytes.
// 9: the folded texts are kept as what differs from the items' texts, which
// the items keep in UTF-8, and a document's key is its item's; pages of 16 KiB.
constexpr int schemaVersion = 9;
// How long a connection waits for another to let go of the file.
constexpr int busyWaitMs = 2000;

qint64 nanoseconds(const struct timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// One prepared statement, finalised when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_statement != nullptr; }
    sqlite3_stmt* get() const { return m_statement; }
    // SQLITE_ROW, SQLITE_DONE or the error.
    int step() const { return m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR; }
    void reset() const { sqlite3_reset(m_statement); }

    void bind(int index, const QByteArray& text) const
    {
        sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    void bindBlob(int index, const QByteArray& bytes) const
    {
        sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value) const { sqlite3_bind_int64(m_statement, index, value); }

    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
            sqlite3_column_bytes(m_statement, column));
    }
    QByteArray blob(int column) const
    {
        // Read the pointer first: asking for the size first may convert the value.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return QByteArray(data, sqlite3_column_bytes(m_statement, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt* m_statement = nullptr;
};

bool execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

LibraryIndex::FileStamp stampOfRow(const Statement& row)
{
    return {row.integer(1), row.integer(2), row.integer(3), quint64(row.integer(4)), quint64(row.integer(5))};
}

} // namespace

std::optional<LibraryIndex::FileStamp> LibraryIndex::stampOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{qint64(status.st_size), nanoseconds(status.st_mtim), nanoseconds(status.st_ctim),
        quint64(status.st_ino), quint64(status.st_dev)};
}

QString LibraryIndex::defaultFile()
{
    return StandardFolders::cache() + QStringLiteral("/Quillmarsh/library-index.sqlite");
}

LibraryIndex::LibraryIndex(QString file)
    : m_file(std::move(file))
{
    if (!QFileInfo::exists(buildMarker()) && open() && hasThisSchema())
        return;
    close();
    removeFiles();
    m_rebuilt = true;
    if (!open() || !createSchema() || !startUnsyncedBuild()) {
        QuillmarshLog::history.error(QStringLiteral("LibraryIndex: the index could not be made; the library is read from its files."));
        close();
        removeFiles();
    }
}

QString LibraryIndex::buildMarker() const
{
    return m_file + QLatin1String(buildMarkerSuffix);
}

// An index made from nothing is written without waiting for the disk at each
// of its many commits, which would be most of its time: nothing else relies on
// it until it is complete, and the record files stay the truth. The marker,
// written and synced before the first such commit, says so: a start that
// finds it (the machine went down before the index reached the disk) makes
// the index again instead of trusting pages that may never have been written.
bool LibraryIndex::startUnsyncedBuild()
{
    try {
        writeFileAtomically(buildMarker(), QByteArrayLiteral("building\n"), 0600);
    } catch (const AtomicWriteError&) {
        return false;
    }
    m_unsynced = true;
    return execute(m_db, "PRAGMA synchronous=OFF");
}

// Puts what the unsynced build wrote on the disk, and only then lets the
// marker go: a later start trusts the index from here on.
void LibraryIndex::finishUnsyncedBuild()
{
    m_unsynced = false;
    const int fd = ::open(QFile::encodeName(m_file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    if (!synced)
        return;
    QFile::remove(buildMarker());
    const int folder = ::open(QFile::encodeName(QFileInfo(m_file).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

LibraryIndex::LibraryIndex(QString file, ExistingTag)
    : m_file(std::move(file))
{
}

std::unique_ptr<LibraryIndex> LibraryIndex::openExisting(const QString& file, bool writable)
{
    std::unique_ptr<LibraryIndex> index(new LibraryIndex(file, ExistingTag{}));
    if (!QFileInfo::exists(file) || !index->open(writable) || !index->hasThisSchema())
        return nullptr;
    return index;
}

LibraryIndex::~LibraryIndex()
{
    close();
}

bool LibraryIndex::open(bool writable)
{
    // The index holds every transcript's text: only the user may read it,
    // and a link in its place is never followed.
    if (writable && !createPrivateFolder(QFileInfo(m_file).path()))
        return false;
    const int fd = ::open(QFile::encodeName(m_file).constData(),
        (writable ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool private_ = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!private_)
        return false;
    const int flags = (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY)
        | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(m_file).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    // Readers and the writer of single records take turns at the file.
    sqlite3_busy_timeout(m_db, busyWaitMs);
    if (!writable)
        return true;
    // A rollback journal and plain reads: no file of the index is mapped into
    // memory, so a file cut or replaced by another process can never fault
    // this one. A lost last transaction costs a re-read of a few files.
    return execute(m_db, "PRAGMA journal_mode=DELETE") && execute(m_db, "PRAGMA synchronous=NORMAL");
}

bool LibraryIndex::hasThisSchema()
{
    const Statement version(m_db, "PRAGMA user_version");
    if (version.step() != SQLITE_ROW || version.integer(0) != schemaVersion)
        return false;
    for (const char* probe : {"SELECT path, size, modified, changed, inode, device, created, body, outline FROM records LIMIT 1",
             "SELECT key, path, folding, item FROM items LIMIT 1",
             "SELECT key, item, title, passages, segment FROM documents LIMIT 1",
             "SELECT document, terms FROM document_terms LIMIT 1",
             "SELECT id, text FROM terms LIMIT 1",
             "SELECT segment, term, postings FROM postings LIMIT 1",
             "SELECT segment, run, documents FROM runs LIMIT 1"}) {
        const Statement rows(m_db, probe);
        const int step = rows.step();
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return false;
    }
    return true;
}

bool LibraryIndex::createSchema()
{
    // Before the first table: most items' rows are a few KiB, of which a
    // page of 4 KiB would hold one, half empty, and one of 8 KiB two; the
    // larger pages leave a few percent empty.
    return execute(m_db, "PRAGMA page_size=16384") && execute(m_db,
        "BEGIN;"
        "CREATE TABLE records(path TEXT PRIMARY KEY, size INTEGER NOT NULL, modified INTEGER NOT NULL,"
        " changed INTEGER NOT NULL, inode INTEGER NOT NULL, device INTEGER NOT NULL,"
        // The item's creation time (ms since the epoch), by which a start
        // reads the newest first, and the bytes of its text and segments.
        " created INTEGER NOT NULL, body INTEGER NOT NULL,"
        // The item without its text and segments, which is all a large
        // library's start reads.
        " outline BLOB NOT NULL);"
        // Newest first, and the sum of the bodies without reading the outlines.
        "CREATE INDEX records_by_created ON records(created, body);"
        // The whole items, apart: reading the outlines never walks their pages.
        // Beside each, its text folded for the literal matching, kept as
        // what differs from the text at the start of the item (foldingOf;
        // NULL: nothing), so that the text is kept once.
        "CREATE TABLE items(key INTEGER PRIMARY KEY, path TEXT UNIQUE NOT NULL, folding BLOB, item BLOB NOT NULL);"
        // What the search needs of each record, under its item's key: its
        // passages (the item's id as its 16 bytes), and per token the title
        // count and the passages that hold it. The first query reads every
        // document, so their rows hold no more than it reads.
        "CREATE TABLE documents(key INTEGER PRIMARY KEY, item BLOB NOT NULL,"
        " title TEXT NOT NULL, passages BLOB NOT NULL, segment INTEGER NOT NULL);"
        "CREATE INDEX documents_by_segment ON documents(segment);"
        // A document's token numbers, so that it can be forgotten without
        // reading every posting.
        "CREATE TABLE document_terms(document INTEGER PRIMARY KEY, terms BLOB NOT NULL);"
        "CREATE TABLE terms(id INTEGER PRIMARY KEY, text TEXT UNIQUE NOT NULL);"
        // The postings of the documents one batch wrote (a segment), one
        // row per token (SegmentPostings): a batch appends its rows at the
        // end of the table, and a token's postings are a row per segment
        // that holds it, found through the index by token.
        "CREATE TABLE postings(segment INTEGER NOT NULL, term INTEGER NOT NULL, postings BLOB NOT NULL,"
        " PRIMARY KEY(segment, term)) WITHOUT ROWID;"
        "CREATE INDEX postings_by_term ON postings(term);"
        // For each run of the folded texts (foldedRuns: every run of three
        // bytes, and those of five within a word), the documents of a
        // segment that hold it (RunDocuments): the list's literal matching
        // compares only the texts that hold every run of its query. Written
        // and dropped by segment as the postings are, and read by run.
        "CREATE TABLE runs(segment INTEGER NOT NULL, run INTEGER NOT NULL, documents BLOB NOT NULL,"
        " PRIMARY KEY(segment, run)) WITHOUT ROWID;"
        "CREATE INDEX runs_by_run ON runs(run);"
        "PRAGMA user_version=9;"
        "COMMIT;");
}

void LibraryIndex::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    if (m_db && m_unsynced)
        finishUnsyncedBuild();
    m_db = nullptr;
    m_termIds.reset();
    m_termRows.clear();
}

void LibraryIndex::removeFiles() const
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal", buildMarkerSuffix})
        QFile::remove(m_file + QLatin1String(suffix));
}


void LibraryIndex::markStale(const char* why)
{
    m_unsynced = false; // removed below, not to be synced first
    close();
    discard(m_file, why);
}

void LibraryIndex::discard(const QString& file, const char* why)
{
    QuillmarshLog::history.error(QStringLiteral("LibraryIndex: %1; the index is removed and made again at the next start.")
                                     .arg(QLatin1String(why)));
    for (const char* suffix : {"", "-wal", "-shm", "-journal", buildMarkerSuffix})
        QFile::remove(file + QLatin1String(suffix));
}

// Decodes the blobs of a batch on a few threads: decoding, not reading, is
// most of a start's work. The items come in the batch's order.
static std::vector<std::optional<HistoryItem>> decodeBatch(const std::vector<std::pair<QString, QByteArray>>& batch)
{
    const std::size_t count = batch.size();
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::optional<HistoryItem>> decoded(count);
    const auto decodeEvery = [&](std::size_t first) {
        for (std::size_t i = first; i < count; i += threads)
            decoded[i] = library::decodeItemBlob(batch[i].second);
    };
    std::vector<std::future<void>> others;
    for (std::size_t t = 1; t < threads && t < count; ++t)
        others.push_back(std::async(std::launch::async, decodeEvery, t));
    decodeEvery(0);
    for (std::future<void>& other : others)
        other.get();
    return decoded;
}

std::optional<qint64> LibraryIndex::keptBodyBytes()
{
    if (!m_db)
        return std::nullopt;
    const Statement sum(m_db, "SELECT coalesce(sum(body), 0) FROM records");
    if (sum.step() != SQLITE_ROW)
        return std::nullopt;
    return sum.integer(0);
}

void LibraryIndex::takeCurrent(const std::function<std::optional<FileStamp>(const QString& path)>& currentStamp,
    const std::function<void(const QString&, HistoryItem)>& take, Content content,
    const std::function<void()>& batchEnded)
{
    if (!m_db)
        return;
    // Bounds the blobs held at once. The first batch is small, for the first
    // screen; the later ones larger, since each starts the decoding threads.
    constexpr std::size_t firstBatchSize = 128;
    constexpr std::size_t batchSize = 1024;
    const bool outlines = content == Content::outlines;
    // Newest first; items of equal time never straddle two batches.
    const Statement newest(m_db, outlines
            ? "SELECT path, size, modified, changed, inode, device, outline, created FROM records"
              " ORDER BY created DESC"
            : "SELECT r.path, r.size, r.modified, r.changed, r.inode, r.device, i.item, r.created FROM records r"
              " JOIN items i ON i.path = r.path ORDER BY r.created DESC");
    // A batch is decoded while the next one is read: the rows come from
    // pages all over the table, and waiting for them and decoding them took
    // turns. The first batch is handed over at once, for the first screen.
    std::vector<std::pair<QString, QByteArray>> batch;
    std::vector<qint64> batchCreated;
    std::vector<std::pair<QString, QByteArray>> decoding; // read only while `decoded` is pending
    std::vector<qint64> decodingCreated;
    std::future<std::vector<std::optional<HistoryItem>>> decoded;
    // Where the decoded items go: to `take` a batch at a time, or, for the
    // outlines after the first batch, into `later`, handed over once sorted.
    bool collecting = false;
    std::vector<std::tuple<qint64, QString, HistoryItem>> later;
    const auto handOverDecoded = [&] {
        if (!decoded.valid())
            return;
        std::vector<std::optional<HistoryItem>> items = decoded.get();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i])
                continue;
            if (collecting)
                later.emplace_back(decodingCreated[i], std::move(decoding[i].first), std::move(*items[i]));
            else
                take(decoding[i].first, std::move(*items[i]));
        }
        decoding.clear();
        decodingCreated.clear();
        if (!collecting && batchEnded)
            batchEnded();
    };
    const auto endBatch = [&](bool handOverNow) {
        handOverDecoded();
        decoding = std::exchange(batch, {});
        decodingCreated = std::exchange(batchCreated, {});
        batch.reserve(batchSize);
        decoded = std::async(std::launch::async, [&decoding] { return decodeBatch(decoding); });
        if (handOverNow)
            handOverDecoded();
    };
    // Reads the current rows into batches; with `firstOnly`, stops after the
    // first batch and gives the time every later row is older than.
    std::optional<qint64> olderThan;
    const auto read = [&](const Statement& rows, bool firstOnly) {
        std::size_t batchLimit = collecting ? batchSize : firstBatchSize;
        qint64 lastCreated = std::numeric_limits<qint64>::min();
        int step = SQLITE_ERROR;
        while ((step = rows.step()) == SQLITE_ROW) {
            const qint64 created = rows.integer(7);
            if (batch.size() >= batchLimit && created != lastCreated) {
                if (firstOnly) {
                    olderThan = lastCreated;
                    break;
                }
                endBatch(!collecting && batchLimit == firstBatchSize);
                batchLimit = batchSize;
            }
            lastCreated = created;
            QString path = rows.text(0);
            const std::optional<FileStamp> stamp = currentStamp(path);
            if (!stamp || *stamp != stampOfRow(rows))
                continue;
            batch.emplace_back(std::move(path), rows.blob(6));
            batchCreated.push_back(created);
        }
        endBatch(true);
        return olderThan ? SQLITE_DONE : step;
    };
    int step = read(newest, outlines);
    // The outlines after the first batch are read in the table's order and
    // sorted here: walked through the index by time, every row was a read
    // of its own page (16 KiB for a row of 2), which was most of a large
    // library's start. Items of equal time stay in one batch.
    if (olderThan) {
        const Statement rest(m_db,
            "SELECT path, size, modified, changed, inode, device, outline, created FROM records NOT INDEXED"
            " WHERE created < ?1");
        rest.bind(1, *olderThan);
        collecting = true;
        step = read(rest, false);
        std::vector<std::size_t> order(later.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return std::get<0>(later[a]) > std::get<0>(later[b]); });
        std::size_t inBatch = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            auto& [created, path, item] = later[order[i]];
            take(path, std::move(item));
            const bool timeEnds = i + 1 == order.size() || std::get<0>(later[order[i + 1]]) != created;
            if (++inBatch >= batchSize && timeEnds) {
                inBatch = 0;
                if (batchEnded)
                    batchEnded();
            }
        }
        if (inBatch > 0 && batchEnded)
            batchEnded();
        later.clear();
    }
    if (step != SQLITE_DONE)
        QuillmarshLog::history.info(QStringLiteral("LibraryIndex: reading stopped (%1); the other records are read from their files.")
                                        .arg(QString::fromUtf8(sqlite3_errstr(step))));
}

bool LibraryIndex::inTransaction(const std::function<bool()>& work)
{
    if (!m_db)
        return false;
    if (execute(m_db, "BEGIN IMMEDIATE") && work() && execute(m_db, "COMMIT"))
        return true;
    execute(m_db, "ROLLBACK");
    markStale("it could not be written");
    return false;
}

bool LibraryIndex::update(const std::vector<Entry>& entries, const QSet<QString>& present)
{
    return inTransaction([&] {
        if (!writeEntries(entries, Parts::records))
            return false;
        QStringList gone;
        const Statement paths(m_db, "SELECT path FROM records");
        int step = SQLITE_ERROR;
        while ((step = paths.step()) == SQLITE_ROW) {
            if (!present.contains(paths.text(0)))
                gone.append(paths.text(0));
        }
        return step == SQLITE_DONE && forgetPaths(gone, true);
    });
}

bool LibraryIndex::putRecords(const std::vector<Entry>& entries)
{
    return inTransaction([&] { return writeEntries(entries, Parts::records); });
}

bool LibraryIndex::put(const Entry& entry)
{
    return inTransaction([&] { return writeEntries({entry}, Parts::all); });
}

bool LibraryIndex::put(const std::vector<Entry>& entries)
{
    return inTransaction([&] { return writeEntries(entries, Parts::all); });
}

bool LibraryIndex::forget(const QStringList& paths)
{
    return inTransaction([&] { return forgetPaths(paths, true); });
}

bool LibraryIndex::addMissingPostings(const std::function<bool()>& stopped)
{
    if (!m_db)
        return false;
    QStringList missing;
    {
        // By key, so that each segment's documents ascend.
        const Statement rows(m_db,
            "SELECT path FROM items i WHERE NOT EXISTS (SELECT 1 FROM documents d WHERE d.key = i.key) ORDER BY key");
        int step = SQLITE_ERROR;
        while ((step = rows.step()) == SQLITE_ROW)
            missing.append(rows.text(0));
        if (step != SQLITE_DONE) {
            markStale("it could not be read");
            return false;
        }
    }
    if (missing.isEmpty())
        return true;
    // Postings of many records at once: with the default page cache of 2 MiB
    // most of the time would go to reading and writing the same pages again.
    // The connection stays open for later changes, which need no more than
    // the default: the larger cache goes once the postings are written.
    execute(m_db, "PRAGMA cache_size=-65536");
    const auto defaultCache = qScopeGuard([this] {
        if (m_db) {
            execute(m_db, "PRAGMA cache_size=-2000");
            execute(m_db, "PRAGMA shrink_memory");
        }
    });
    // One segment per transaction: a larger one writes fewer rows per token
    // in all; a stop waits for one transaction at most. Its items are
    // bounded in number and in text, which bound what it holds at once (most
    // of all, each run's documents).
    constexpr qsizetype perTransaction = segmentItems;
    constexpr qsizetype charactersPerTransaction = segmentCharacters;
    for (qsizetype first = 0; first < missing.size();) {
        if (stopped())
            return true;
        const bool written = inTransaction([&] {
            std::vector<HistoryItem> items;
            std::vector<Entry> entries;
            const Statement row(m_db, "SELECT item FROM items WHERE path = ?1");
            qsizetype characters = 0;
            for (; first < missing.size() && qsizetype(items.size()) < perTransaction
                 && characters < charactersPerTransaction;
                 ++first) {
                const QString& path = missing[first];
                row.bind(1, path.toUtf8());
                if (row.step() != SQLITE_ROW)
                    return false;
                auto item = library::decodeItemBlob(row.blob(0));
                row.reset();
                if (!item)
                    return false;
                characters += item->text.size();
                items.push_back(std::move(*item));
                entries.push_back({path, {}, nullptr});
            }
            for (std::size_t i = 0; i < items.size(); ++i)
                entries[i].item = &items[i];
            return writeEntries(entries, Parts::postings);
        });
        if (!written)
            return false;
    }
    return true;
}

// The rows of `sql`, each a text and a number, as a map; none when they
// cannot be read.
static std::optional<QHash<QString, qint64>> numbersByText(sqlite3* db, const char* sql)
{
    QHash<QString, qint64> numbers;
    const Statement rows(db, sql);
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW)
        numbers.insert(rows.text(0), rows.integer(1));
    if (step != SQLITE_DONE)
        return std::nullopt;
    return numbers;
}

bool LibraryIndex::loadTermIds()
{
    if (!m_termIds)
        m_termIds = numbersByText(m_db, "SELECT text, id FROM terms");
    return m_termIds.has_value();
}

std::optional<qint64> LibraryIndex::termId(const QString& token)
{
    if (!loadTermIds())
        return std::nullopt;
    if (const auto found = m_termIds->constFind(token); found != m_termIds->constEnd())
        return *found;
    const Statement insert(m_db, "INSERT INTO terms(text) VALUES(?1)");
    insert.bind(1, token.toUtf8());
    if (insert.step() != SQLITE_DONE)
        return std::nullopt;
    const qint64 id = sqlite3_last_insert_rowid(m_db);
    m_termIds->insert(token, id);
    return id;
}

// How many threads cut items at once: as many as decode them on reading.
static std::size_t cuttingThreads()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

// Cuts, counts and folds the items of a batch on `threads` threads: it is
// most of the work of keeping a new record.
static std::vector<library::CutItem> passagesOf(const std::vector<const HistoryItem*>& items, std::size_t first,
    std::size_t count, const QHash<QString, qint64>& knownTerms, std::size_t threads)
{
    std::vector<library::CutItem> cut(count);
    const auto cutEvery = [&](std::size_t offset) {
        for (std::size_t i = offset; i < count; i += threads)
            cut[i] = library::cutItem(*items[first + i], knownTerms);
    };
    std::vector<std::future<void>> others;
    for (std::size_t t = 1; t < threads && t < count; ++t)
        others.push_back(std::async(std::launch::async, cutEvery, t));
    cutEvery(0);
    for (std::future<void>& other : others)
        other.get();
    return cut;
}

// The rows of one segment (library::BuiltSegment), written in the order of
// their tables' keys, so that the rows are appended.
class SegmentRows {
public:
    explicit SegmentRows(sqlite3* db)
        : m_document(db, "INSERT INTO documents(key, item, title, passages, segment) VALUES(?1, ?2, ?3, ?4, ?5)")
        , m_termsRow(db, "INSERT INTO document_terms(document, terms) VALUES(?1, ?2)")
        , m_posting(db, "INSERT INTO postings(segment, term, postings) VALUES(?1, ?2, ?3)")
        , m_run(db, "INSERT INTO runs(segment, run, documents) VALUES(?1, ?2, ?3)")
    {
    }
    bool isValid() const
    {
        return m_document.isValid() && m_termsRow.isValid() && m_posting.isValid() && m_run.isValid();
    }

    // False when a row cannot be written.
    bool write(qint64 segment, const library::BuiltSegment& built) const
    {
        for (const library::BuiltSegment::Document& document : built.documents) {
            m_document.bind(1, document.key);
            m_document.bindBlob(2, document.id);
            m_document.bind(3, document.title);
            m_document.bindBlob(4, document.passages);
            m_document.bind(5, segment);
            m_termsRow.bind(1, document.key);
            m_termsRow.bindBlob(2, document.terms);
            const bool documented = m_document.step() == SQLITE_DONE && m_termsRow.step() == SQLITE_DONE;
            m_document.reset();
            m_termsRow.reset();
            if (!documented)
                return false;
        }
        for (const auto& [term, postings] : built.postings) {
            m_posting.bind(1, segment);
            m_posting.bind(2, term);
            m_posting.bindBlob(3, postings);
            const bool done = m_posting.step() == SQLITE_DONE;
            m_posting.reset();
            if (!done)
                return false;
        }
        for (const auto& [run, documents] : built.runs) {
            m_run.bind(1, segment);
            m_run.bind(2, qint64(run));
            m_run.bindBlob(3, documents);
            const bool done = m_run.step() == SQLITE_DONE;
            m_run.reset();
            if (!done)
                return false;
        }
        return true;
    }

private:
    Statement m_document;
    Statement m_termsRow;
    Statement m_posting;
    Statement m_run;
};

// Numbers the tokens a cut did not know with `termId`; false when one
// cannot be numbered.
template <typename TermId>
static bool numberTerms(library::CutItem& item, const TermId& termId)
{
    for (library::CutTerm& term : item.terms) {
        if (term.id >= 0)
            continue;
        const std::optional<qint64> number = termId(term.text);
        if (!number)
            return false;
        term.id = *number;
    }
    return true;
}

// Writes a built segment as the next one; false when it is not complete or
// a row cannot be written.
static bool writeSegment(sqlite3* db, std::optional<qint64> segment, const library::BuiltSegment& built)
{
    if (!segment || !built.complete)
        return false;
    const SegmentRows rows(db);
    return rows.isValid() && rows.write(*segment, built);
}

static const char* const insertRecordSql = "INSERT OR REPLACE INTO records(path, size, modified, changed, inode,"
                                           " device, created, body, outline) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
// An item's row keeps its key when it is written again.
static const char* const insertItemSql = "INSERT INTO items(path, folding, item) VALUES(?1, ?2, ?3)"
                                         " ON CONFLICT(path) DO UPDATE SET folding = excluded.folding, item = excluded.item";

// The record's row and its whole item's.
struct RecordStatements {
    explicit RecordStatements(sqlite3* db)
        : record(db, insertRecordSql)
        , item(db, insertItemSql)
    {
    }
    bool isValid() const { return record.isValid() && item.isValid(); }
    Statement record;
    Statement item;
};

// A record's row and its whole item's, from their bytes.
static bool writeRecordRows(const RecordStatements& statements, const QString& path, const LibraryIndex::FileStamp& stamp,
    qint64 createdMs, qint64 bodyBytes, const QByteArray& outline, const QByteArray& blob, const QByteArray& folding)
{
    const Statement& record = statements.record;
    const QByteArray pathBytes = path.toUtf8();
    record.bind(1, pathBytes);
    record.bind(2, stamp.size);
    record.bind(3, stamp.modifiedNs);
    record.bind(4, stamp.changedNs);
    record.bind(5, qint64(stamp.inode));
    record.bind(6, qint64(stamp.device));
    record.bind(7, createdMs);
    record.bind(8, bodyBytes);
    record.bindBlob(9, outline);
    const Statement& item = statements.item;
    item.bind(1, pathBytes);
    if (folding.isEmpty())
        sqlite3_bind_null(item.get(), 2);
    else
        item.bindBlob(2, folding);
    item.bindBlob(3, blob);
    const bool recorded = record.step() == SQLITE_DONE && item.step() == SQLITE_DONE;
    record.reset();
    item.reset();
    return recorded;
}

static bool writeRecord(const RecordStatements& statements, const LibraryIndex::Entry& entry)
{
    const QByteArray blob = library::encodeItemBlob(*entry.item);
    return writeRecordRows(statements, entry.path, entry.stamp, entry.item->createdAt.toMSecsSinceEpoch(),
        entry.item->bodyBytes(), library::encodeItemBlob(entry.item->outlined()), blob,
        library::foldingOf(library::itemBlobText(blob), library::foldedBytes(entry.item->text)));
}

library::PreparedRecord LibraryIndex::prepare(
    const QString& path, const FileStamp& stamp, const HistoryItem& item, library::TermNumbers& numbers)
{
    library::PreparedRecord prepared;
    prepared.path = path;
    prepared.stamp = stamp;
    prepared.createdMs = item.createdAt.toMSecsSinceEpoch();
    prepared.bodyBytes = item.bodyBytes();
    prepared.characters = item.text.size();
    prepared.outline = library::encodeItemBlob(item.outlined());
    prepared.item = library::encodeItemBlob(item);
    prepared.cut = library::cutItem(item, numbers);
    prepared.folding = library::foldingOf(library::itemBlobText(prepared.item), prepared.cut.folded);
    prepared.cut.folded = {}; // kept in the item's row as `folding`
    prepared.id = item.id.toRfc4122();
    prepared.title = item.sourceName.toUtf8();
    return prepared;
}

std::optional<QHash<QString, qint64>> LibraryIndex::knownTerms()
{
    if (!m_db || !loadTermIds())
        return std::nullopt;
    return *m_termIds;
}

bool LibraryIndex::putPreparedRecords(std::vector<library::PreparedRecord>& records)
{
    return inTransaction([&] { return writePreparedRecords(records); });
}

bool LibraryIndex::writePreparedRecords(std::vector<library::PreparedRecord>& records)
{
    QStringList paths;
    for (const library::PreparedRecord& record : records)
        paths.append(record.path);
    // The postings of an earlier version go; the record row is replaced.
    if (!forgetPaths(paths, false))
        return false;
    const RecordStatements statements(m_db);
    const Statement keyOf(m_db, "SELECT key FROM items WHERE path = ?1");
    if (!statements.isValid() || !keyOf.isValid())
        return false;
    for (library::PreparedRecord& record : records) {
        if (!writeRecordRows(statements, record.path, record.stamp, record.createdMs, record.bodyBytes,
                record.outline, record.item, record.folding))
            return false;
        keyOf.bind(1, record.path.toUtf8());
        const bool found = keyOf.step() == SQLITE_ROW;
        record.key = found ? keyOf.integer(0) : 0;
        keyOf.reset();
        if (!found)
            return false;
        // Only the postings are left to make.
        record.outline = {};
        record.item = {};
        record.folding = {};
    }
    return true;
}

library::BuiltSegment LibraryIndex::buildSegment(std::vector<library::PreparedRecord>& records, qint64 termsGiven)
{
    // In the keys' order, which a segment's postings and runs keep.
    std::sort(records.begin(), records.end(),
        [](const library::PreparedRecord& a, const library::PreparedRecord& b) { return a.key < b.key; });
    library::SegmentBuilder builder(qsizetype(std::min<qint64>(termsGiven, std::numeric_limits<qsizetype>::max() / 4)));
    for (library::PreparedRecord& record : records) {
        if (!builder.add(record.key, record.path.toUtf8(), std::move(record.id), std::move(record.title), record.cut))
            break;
    }
    records.clear();
    return builder.finish();
}

bool LibraryIndex::putBuiltSegment(const library::BuiltSegment& segment)
{
    return inTransaction([&] {
        // Each document's key is still its record's: a record forgotten or
        // written again since has no postings here.
        const Statement keyOf(m_db, "SELECT key FROM items WHERE path = ?1");
        if (!keyOf.isValid() || !loadTermIds() || !writeNewTerms(segment.terms))
            return false;
        for (const library::BuiltSegment::Document& document : segment.documents) {
            keyOf.bind(1, document.path);
            const bool same = keyOf.step() == SQLITE_ROW && keyOf.integer(0) == document.key;
            keyOf.reset();
            if (!same)
                return false;
        }
        return writeSegment(m_db, nextSegment(), segment);
    });
}

// The numbers TermNumbers gave out are written before a posting names them.
bool LibraryIndex::writeNewTerms(const std::vector<std::pair<qint64, QString>>& terms)
{
    // Which numbers the terms table holds, by number as far as a vector
    // reaches (only a damaged table has numbers past it).
    constexpr qint64 numbersInVector = 64 * 1024 * 1024;
    if (m_termRows.empty()) {
        m_termRows.resize(1);
        for (auto term = m_termIds->cbegin(); term != m_termIds->cend(); ++term) {
            if (term.value() >= 0 && term.value() < numbersInVector) {
                if (std::size_t(term.value()) >= m_termRows.size())
                    m_termRows.resize(std::size_t(term.value()) + 1);
                m_termRows[std::size_t(term.value())] = true;
            }
        }
    }
    std::optional<Statement> insert;
    for (const auto& [id, text] : terms) {
        const bool inVector = id >= 0 && id < numbersInVector;
        if (inVector && std::size_t(id) < m_termRows.size() && m_termRows[std::size_t(id)])
            continue;
        if (!inVector && m_termIds->contains(text))
            continue;
        if (!insert)
            insert.emplace(m_db, "INSERT INTO terms(id, text) VALUES(?1, ?2)");
        insert->bind(1, id);
        insert->bind(2, text.toUtf8());
        const bool done = insert->step() == SQLITE_DONE;
        insert->reset();
        if (!done)
            return false;
        m_termIds->insert(text, id);
        if (inVector) {
            if (std::size_t(id) >= m_termRows.size())
                m_termRows.resize(std::max(std::size_t(id) + 1, m_termRows.size() * 2));
            m_termRows[std::size_t(id)] = true;
        }
    }
    return true;
}

bool LibraryIndex::writeRecords(const std::vector<Entry>& entries)
{
    const RecordStatements record(m_db);
    if (!record.isValid())
        return false;
    for (const Entry& entry : entries) {
        if (!writeRecord(record, entry))
            return false;
    }
    return true;
}

bool LibraryIndex::writeEntries(const std::vector<Entry>& entries, Parts parts)
{
    QStringList paths;
    for (const Entry& entry : entries)
        paths.append(entry.path);
    // The postings of an earlier version go; the record row is replaced.
    if (!forgetPaths(paths, false))
        return false;
    if (parts != Parts::postings && !writeRecords(entries))
        return false;
    if (parts == Parts::records)
        return true;
    const Statement keyOf(m_db, "SELECT key FROM items WHERE path = ?1");
    if (!loadTermIds() || !keyOf.isValid())
        return false;
    library::SegmentBuilder segment(m_termIds->size());
    // Each document under its item's key, in the keys' order, which a
    // segment's postings and runs keep.
    std::vector<std::pair<qint64, const HistoryItem*>> byKey;
    byKey.reserve(entries.size());
    for (const Entry& entry : entries) {
        keyOf.bind(1, entry.path.toUtf8());
        const bool found = keyOf.step() == SQLITE_ROW;
        if (found)
            byKey.emplace_back(keyOf.integer(0), entry.item);
        keyOf.reset();
        if (!found)
            return false;
    }
    std::sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const HistoryItem*> items;
    items.reserve(byKey.size());
    for (const auto& [key, item] : byKey)
        items.push_back(item);
    // Batches of items are cut two at a time, each on half the threads, so
    // that the threads are never idle while the writing goes on; the first
    // is small, as the writing waits for it.
    static constexpr std::size_t batchSize = 256; // bounds the counted items held at once
    static constexpr std::size_t firstBatchSize = 32;
    const std::size_t threadsPerBatch = std::max<std::size_t>(1, cuttingThreads() / 2);
    // The tokens known when the batches are cut, looked up on the cutting
    // threads; the writing below adds the others.
    const QHash<QString, qint64> knownTerms = *m_termIds;
    // The batches cut or being cut: (first item, count, cuts).
    struct Batch {
        std::size_t first;
        std::size_t count;
        std::future<std::vector<library::CutItem>> cut;
    };
    std::deque<Batch> cutting;
    std::size_t nextFirst = 0;
    const auto cutAnother = [&] {
        if (nextFirst >= items.size())
            return;
        const std::size_t count = std::min(nextFirst == 0 ? firstBatchSize : batchSize, items.size() - nextFirst);
        cutting.push_back({nextFirst, count,
            std::async(std::launch::async, [&items, &knownTerms, first = nextFirst, count, threadsPerBatch] {
                return passagesOf(items, first, count, knownTerms, threadsPerBatch);
            })});
        nextFirst += count;
    };
    cutAnother();
    cutAnother();
    const auto numbered = [this](const QString& token) { return termId(token); };
    // A failed write returns with cuts left: their futures, as std::async's,
    // wait for them as they go, before the items they read.
    while (!cutting.empty()) {
        const std::size_t first = cutting.front().first;
        const std::size_t count = cutting.front().count;
        std::vector<library::CutItem> cut = cutting.front().cut.get();
        cutting.pop_front();
        cutAnother();
        for (std::size_t i = 0; i < count; ++i) {
            const auto [key, held] = byKey[first + i];
            if (!numberTerms(cut[i], numbered)
                || !segment.add(key, {}, held->id.toRfc4122(), held->sourceName.toUtf8(), cut[i]))
                return false;
        }
    }
    return writeSegment(m_db, nextSegment(), segment.finish());
}

std::optional<qint64> LibraryIndex::nextSegment()
{
    // Past every segment either table names, read in this transaction: a
    // segment is never reused while a row of it is left.
    const Statement last(m_db,
        "SELECT max(coalesce((SELECT max(segment) FROM postings), 0), coalesce((SELECT max(segment) FROM documents), 0))");
    if (last.step() != SQLITE_ROW)
        return std::nullopt;
    return last.integer(0) + 1;
}

// Takes the documents' postings out of one segment: all of its rows when
// no other document of it is left, else the rows of the tokens they hold,
// each written again without them.
bool LibraryIndex::forgetInSegment(qint64 segment, const std::vector<qint64>& documents)
{
    const Statement left(m_db, "SELECT count(*) FROM documents WHERE segment = ?1");
    left.bind(1, segment);
    if (left.step() != SQLITE_ROW)
        return false;
    if (left.integer(0) <= qint64(documents.size())) {
        const Statement drop(m_db, "DELETE FROM postings WHERE segment = ?1");
        const Statement dropRuns(m_db, "DELETE FROM runs WHERE segment = ?1");
        drop.bind(1, segment);
        dropRuns.bind(1, segment);
        return drop.step() == SQLITE_DONE && dropRuns.step() == SQLITE_DONE;
    }
    if (!forgetRunsInSegment(segment, documents))
        return false;
    const Statement termsOf(m_db, "SELECT terms FROM document_terms WHERE document = ?1");
    std::set<qint64> terms;
    for (const qint64 document : documents) {
        termsOf.bind(1, document);
        const int step = termsOf.step();
        const auto numbers = step == SQLITE_ROW ? library::decodeNumbers(termsOf.blob(0)) : std::nullopt;
        termsOf.reset();
        if (!numbers)
            return false;
        terms.insert(numbers->begin(), numbers->end());
    }
    const std::set<qint64> gone(documents.begin(), documents.end());
    const Statement read(m_db, "SELECT postings FROM postings WHERE segment = ?1 AND term = ?2");
    const Statement write(m_db, "UPDATE postings SET postings = ?3 WHERE segment = ?1 AND term = ?2");
    const Statement drop(m_db, "DELETE FROM postings WHERE segment = ?1 AND term = ?2");
    if (!read.isValid() || !write.isValid() || !drop.isValid())
        return false;
    for (const qint64 term : terms) {
        read.bind(1, segment);
        read.bind(2, term);
        const int step = read.step();
        library::SegmentPostings kept;
        bool readable = step == SQLITE_DONE;
        if (step == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read.get(), 0));
            readable = library::SegmentPostings::read(QByteArrayView(bytes, sqlite3_column_bytes(read.get(), 0)),
                [&](const library::SegmentPostings::Posting& posting) {
                    if (!gone.contains(posting.document))
                        kept.add(posting.document, posting.titleCount, posting.counts);
                    return true;
                });
        }
        read.reset();
        if (!readable)
            return false;
        if (step == SQLITE_DONE)
            continue;
        const Statement& change = kept.isEmpty() ? drop : write;
        change.bind(1, segment);
        change.bind(2, term);
        if (!kept.isEmpty())
            change.bindBlob(3, kept.bytes());
        const bool done = change.step() == SQLITE_DONE;
        change.reset();
        if (!done)
            return false;
    }
    return true;
}

// Takes the documents out of the segment's rows of the runs their folded
// texts hold, read before the texts go; a row left without documents goes.
bool LibraryIndex::forgetRunsInSegment(qint64 segment, const std::vector<qint64>& documents)
{
    std::vector<quint64> runs;
    const bool read = eachFoldedText(documents, [&](qint64, QByteArrayView folded) {
        const std::vector<quint64> held = library::foldedRuns(folded);
        runs.insert(runs.end(), held.begin(), held.end());
        return true;
    });
    if (!read)
        return false;
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    const Statement row(m_db, "SELECT documents FROM runs WHERE segment = ?1 AND run = ?2");
    const Statement write(m_db, "UPDATE runs SET documents = ?3 WHERE segment = ?1 AND run = ?2");
    const Statement drop(m_db, "DELETE FROM runs WHERE segment = ?1 AND run = ?2");
    if (!row.isValid() || !write.isValid() || !drop.isValid())
        return false;
    std::vector<qint64> keys;
    for (const quint64 run : runs) {
        row.bind(1, segment);
        row.bind(2, qint64(run));
        const int step = row.step();
        keys.clear();
        bool readable = step == SQLITE_DONE;
        if (step == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row.get(), 0));
            readable = library::decodeRunDocuments(QByteArrayView(bytes, sqlite3_column_bytes(row.get(), 0)), keys);
        }
        row.reset();
        if (!readable)
            return false;
        if (step == SQLITE_DONE)
            continue;
        // Both ascend: what is left of the row's keys without the documents.
        std::vector<qint64> kept;
        kept.reserve(keys.size());
        std::set_difference(keys.begin(), keys.end(), documents.begin(), documents.end(), std::back_inserter(kept));
        if (kept.size() == keys.size())
            continue;
        const Statement& change = kept.empty() ? drop : write;
        change.bind(1, segment);
        change.bind(2, qint64(run));
        if (!kept.empty())
            change.bindBlob(3, library::encodeRunDocuments(kept));
        const bool done = change.step() == SQLITE_DONE;
        change.reset();
        if (!done)
            return false;
    }
    return true;
}

bool LibraryIndex::forgetPaths(const QStringList& paths, bool records)
{
    const Statement find(m_db,
        "SELECT d.key, d.segment FROM items i JOIN documents d ON d.key = i.key WHERE i.path = ?1");
    const Statement undocument(m_db, "DELETE FROM documents WHERE key = ?1");
    const Statement unterm(m_db, "DELETE FROM document_terms WHERE document = ?1");
    const Statement unrecord(m_db, "DELETE FROM records WHERE path = ?1");
    const Statement unitem(m_db, "DELETE FROM items WHERE path = ?1");
    if (!find.isValid() || !undocument.isValid() || !unterm.isValid() || !unrecord.isValid() || !unitem.isValid())
        return false;
    // The documents to forget by segment: their postings go first, while
    // the segment's documents can still be counted.
    std::map<qint64, std::vector<qint64>> bySegment;
    for (const QString& path : paths) {
        find.bind(1, path.toUtf8());
        const int step = find.step();
        if (step == SQLITE_ROW)
            bySegment[find.integer(1)].push_back(find.integer(0));
        find.reset();
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return false;
    }
    for (auto& [segment, documents] : bySegment) {
        std::sort(documents.begin(), documents.end());
        documents.erase(std::unique(documents.begin(), documents.end()), documents.end());
        if (!forgetInSegment(segment, documents))
            return false;
        for (const qint64 key : documents) {
            undocument.bind(1, key);
            unterm.bind(1, key);
            const bool done = undocument.step() == SQLITE_DONE && unterm.step() == SQLITE_DONE;
            undocument.reset();
            unterm.reset();
            if (!done)
                return false;
        }
    }
    if (!records)
        return true;
    for (const QString& path : paths) {
        unrecord.bind(1, path.toUtf8());
        unitem.bind(1, path.toUtf8());
        const bool done = unrecord.step() == SQLITE_DONE && unitem.step() == SQLITE_DONE;
        unrecord.reset();
        unitem.reset();
        if (!done)
            return false;
    }
    return true;
}

bool LibraryIndex::beginReading()
{
    return m_db && execute(m_db, "BEGIN");
}

bool LibraryIndex::beginLockedReading(bool waitForWriter)
{
    if (!m_db)
        return false;
    if (!waitForWriter)
        sqlite3_busy_timeout(m_db, 0);
    bool locked = false;
    if (execute(m_db, "BEGIN")) {
        // Reading a page takes the lock, held to the end of the transaction.
        const Statement probe(m_db, "SELECT 1 FROM sqlite_master LIMIT 1");
        const int step = probe.step();
        locked = step == SQLITE_ROW || step == SQLITE_DONE;
        if (!locked)
            execute(m_db, "ROLLBACK");
    }
    if (!waitForWriter)
        sqlite3_busy_timeout(m_db, busyWaitMs);
    return locked;
}

qint64 LibraryIndex::dataVersion()
{
    if (!m_db)
        return -1;
    const Statement version(m_db, "PRAGMA data_version");
    return version.step() == SQLITE_ROW ? version.integer(0) : -1;
}

void LibraryIndex::endReading()
{
    if (m_db)
        execute(m_db, "COMMIT");
}

std::optional<std::vector<LibraryIndex::Document>> LibraryIndex::documents()
{
    if (!m_db)
        return std::nullopt;
    std::vector<Document> documents;
    const Statement rows(m_db, "SELECT key, item, title, passages FROM documents");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW) {
        auto passages = library::decodePassages(rows.blob(3));
        const QByteArray id = rows.blob(1);
        const QUuid item = id.size() == 16 ? QUuid::fromRfc4122(id) : QUuid();
        if (!passages || item.isNull())
            return std::nullopt;
        documents.push_back({rows.integer(0), item, rows.text(2), std::move(*passages)});
    }
    if (step != SQLITE_DONE)
        return std::nullopt;
    return documents;
}

std::optional<LibraryIndex::Postings> LibraryIndex::postingsOf(const QString& token)
{
    if (!m_db)
        return std::nullopt;
    Postings postings;
    const Statement rows(m_db, "SELECT p.postings FROM terms t JOIN postings p ON p.term = t.id WHERE t.text = ?1");
    rows.bind(1, token.toUtf8());
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows.get(), 0));
        bool counted = true;
        const bool read = library::SegmentPostings::read(QByteArrayView(bytes, sqlite3_column_bytes(rows.get(), 0)),
            [&](const library::SegmentPostings::Posting& posting) {
                postings.documents.push_back(posting.document);
                postings.titleCounts.push_back(posting.titleCount);
                postings.firstCount.push_back(postings.counts.size());
                counted = library::appendCounts(posting.counts.data(), posting.counts.size(), postings.counts);
                return counted;
            });
        if (!read || !counted)
            return std::nullopt;
    }
    if (step != SQLITE_DONE)
        return std::nullopt;
    postings.firstCount.push_back(postings.counts.size());
    return postings;
}

bool LibraryIndex::eachText(const std::function<bool(const QString& path, QString text)>& take)
{
    if (!m_db)
        return false;
    const Statement rows(m_db, "SELECT path, item FROM items");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW) {
        auto item = library::decodeItemBlob(rows.blob(1));
        if (!item)
            return false;
        if (!take(rows.text(0), std::move(item->text)))
            return true;
    }
    return step == SQLITE_DONE;
}

std::optional<QHash<QUuid, qint64>> LibraryIndex::documentKeysByItem(
    const std::function<QByteArray(const QUuid& item)>& ownFile)
{
    if (!m_db)
        return std::nullopt;
    QHash<QUuid, qint64> keys;
    const Statement rows(m_db, "SELECT d.key, d.item, i.path FROM documents d JOIN items i ON i.key = d.key");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW) {
        const auto* id = static_cast<const char*>(sqlite3_column_blob(rows.get(), 1));
        if (sqlite3_column_bytes(rows.get(), 1) != 16)
            return std::nullopt;
        const QUuid item = QUuid::fromRfc4122(QByteArrayView(id, 16));
        const auto* path = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 2));
        // An item kept from a file of another name (a copy of its record)
        // is not the one its own file gives.
        if (QByteArrayView(path, sqlite3_column_bytes(rows.get(), 2)) == ownFile(item))
            keys.insert(item, rows.integer(0));
    }
    if (step != SQLITE_DONE)
        return std::nullopt;
    return keys;
}

std::optional<std::vector<qint64>> LibraryIndex::documentsHoldingRuns(const std::vector<quint64>& runs)
{
    if (!m_db)
        return std::nullopt;
    const Statement rows(m_db, "SELECT segment, documents FROM runs WHERE run = ?1");
    if (!rows.isValid())
        return std::nullopt;
    // By segment, the documents that hold every run read so far.
    std::map<qint64, std::vector<qint64>> holding;
    std::vector<qint64> keys;
    std::vector<qint64> both;
    // The runs of five, which sort after those of three, first: they are
    // far rarer, so that the documents of the common runs of three are then
    // read only in the few segments left.
    for (std::size_t g = 0; g < runs.size(); ++g) {
        std::map<qint64, std::vector<qint64>> next;
        rows.bind(1, qint64(runs[runs.size() - 1 - g]));
        int step = SQLITE_ERROR;
        while ((step = rows.step()) == SQLITE_ROW) {
            const qint64 segment = rows.integer(0);
            const auto earlier = holding.find(segment);
            if (g > 0 && earlier == holding.end())
                continue; // a segment that lacks an earlier run
            keys.clear();
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows.get(), 1));
            if (!library::decodeRunDocuments(QByteArrayView(bytes, sqlite3_column_bytes(rows.get(), 1)), keys))
                step = SQLITE_CORRUPT;
            if (step != SQLITE_ROW)
                break;
            if (g == 0) {
                next.emplace(segment, keys);
                continue;
            }
            both.clear();
            std::set_intersection(earlier->second.begin(), earlier->second.end(), keys.begin(), keys.end(),
                std::back_inserter(both));
            if (!both.empty())
                next.emplace(segment, both);
        }
        rows.reset();
        if (step != SQLITE_DONE)
            return std::nullopt;
        holding = std::move(next);
        if (holding.empty())
            break;
    }
    std::vector<qint64> found;
    for (const auto& [segment, documents] : holding)
        found.insert(found.end(), documents.begin(), documents.end());
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<QHash<QString, LibraryIndex::FileStamp>> LibraryIndex::recordStamps()
{
    if (!m_db)
        return std::nullopt;
    QHash<QString, FileStamp> stamps;
    const Statement rows(m_db, "SELECT path, size, modified, changed, inode, device FROM records");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW)
        stamps.insert(rows.text(0), stampOfRow(rows));
    if (step != SQLITE_DONE)
        return std::nullopt;
    return stamps;
}

bool LibraryIndex::eachFoldedText(const std::vector<qint64>& documents,
    const std::function<bool(qint64 document, QByteArrayView folded)>& take)
{
    if (!m_db)
        return false;
    const Statement row(m_db, "SELECT folding, item FROM items WHERE key = ?1");
    if (!row.isValid())
        return false;
    QByteArray buffer;
    for (const qint64 document : documents) {
        row.bind(1, document);
        const int step = row.step();
        bool going = true;
        bool whole = true;
        if (step == SQLITE_ROW) {
            // Read the pointer first: asking for the size first may convert the value.
            const auto* folding = static_cast<const char*>(sqlite3_column_blob(row.get(), 0));
            const QByteArrayView foldingBytes(folding, sqlite3_column_bytes(row.get(), 0));
            const auto* item = static_cast<const char*>(sqlite3_column_blob(row.get(), 1));
            const QByteArrayView itemBytes(item, sqlite3_column_bytes(row.get(), 1));
            const auto folded = library::foldedFrom(library::itemBlobText(itemBytes), foldingBytes, buffer);
            whole = folded.has_value();
            if (folded)
                going = take(document, *folded);
        }
        row.reset();
        if ((step != SQLITE_ROW && step != SQLITE_DONE) || !whole)
            return false;
        if (!going)
            return true;
    }
    return true;
}

namespace {

// The first bytes of a text a query compares before the rest: a common word
// is mostly among them, and they mostly lie on the page of the text's row,
// so that the text's further pages are never read for it.
constexpr qsizetype firstPieceBytes = 1024;

// The item column of one row after another, read in pieces (SQLite's
// incremental reading), closed when it goes.
class ItemColumn {
public:
    explicit ItemColumn(sqlite3* db) : m_db(db) {}
    ~ItemColumn() { sqlite3_blob_close(m_blob); }
    ItemColumn(const ItemColumn&) = delete;
    ItemColumn& operator=(const ItemColumn&) = delete;

    // Moves to the row of `key`, which must exist.
    bool moveTo(qint64 key)
    {
        if (m_blob)
            return sqlite3_blob_reopen(m_blob, key) == SQLITE_OK;
        return sqlite3_blob_open(m_db, "main", "items", "item", key, 0, &m_blob) == SQLITE_OK;
    }
    qsizetype size() const { return sqlite3_blob_bytes(m_blob); }
    // The bytes [from, from + count) of the row's item into `into`.
    bool read(qsizetype from, qsizetype count, QByteArray& into)
    {
        into.resize(count);
        return count == 0 || sqlite3_blob_read(m_blob, into.data(), int(count), int(from)) == SQLITE_OK;
    }

private:
    sqlite3* m_db;
    sqlite3_blob* m_blob = nullptr;
};

// Whether the folded text of the item at the column's row, whose text is
// folded by `folding` (neither empty nor kept whole), holds `needle`: its
// first bytes, then, only when the needle is not among them, the rest (read
// to the item's end, which lets SQLite read its further pages straight into
// the buffer instead of through its cache). None for a damaged item.
std::optional<bool> pieceByPieceHolds(ItemColumn& column, QByteArrayView folding, QByteArrayView needle,
    QByteArray& bytes, QByteArray& folded)
{
    const qsizetype size = column.size();
    if (!column.read(0, std::min(size, library::itemBlobHeadBytes + firstPieceBytes), bytes))
        return std::nullopt;
    const auto place = library::itemBlobTextPlace(bytes, size);
    if (!place)
        return std::nullopt;
    const qsizetype first = std::min(place->size, bytes.size() - place->offset);
    auto piece = library::foldedPieceFrom(QByteArrayView(bytes).sliced(place->offset, first), 0, place->size,
        folding, folded);
    if (!piece)
        return std::nullopt;
    const bool held = library::foldedHolds(*piece, needle);
    if (held || first == place->size)
        return held;
    // The rest, from where a needle across the end of the first piece begins.
    const qsizetype from = std::max<qsizetype>(0, first - (needle.size() - 1));
    if (!column.read(place->offset + from, size - place->offset - from, bytes))
        return std::nullopt;
    piece = library::foldedPieceFrom(QByteArrayView(bytes).first(place->size - from), from, place->size, folding,
        folded);
    if (!piece)
        return std::nullopt;
    return library::foldedHolds(*piece, needle);
}

} // namespace

bool LibraryIndex::foldedTextsHolding(const std::vector<qint64>& documents, QByteArrayView needle,
    const std::function<bool(qint64 document, bool holds)>& take)
{
    if (!m_db)
        return false;
    const Statement row(m_db, "SELECT folding FROM items WHERE key = ?1");
    if (!row.isValid())
        return false;
    ItemColumn column(m_db);
    QByteArray folding;
    QByteArray bytes;
    QByteArray folded;
    for (const qint64 document : documents) {
        row.bind(1, document);
        const int step = row.step();
        if (step == SQLITE_DONE) {
            row.reset();
            continue;
        }
        if (step != SQLITE_ROW) {
            row.reset();
            return false;
        }
        // Read the pointer first: asking for the size first may convert the value.
        const auto* kept = static_cast<const char*>(sqlite3_column_blob(row.get(), 0));
        const QByteArrayView keptFolding(kept, sqlite3_column_bytes(row.get(), 0));
        std::optional<bool> holds;
        if (const auto whole = library::foldedKeptWhole(keptFolding))
            holds = library::foldedHolds(*whole, needle);
        else
            folding = keptFolding.toByteArray();
        row.reset();
        if (!holds) {
            if (!column.moveTo(document))
                return false;
            holds = pieceByPieceHolds(column, folding, needle, bytes, folded);
            if (!holds)
                return false;
        }
        if (!take(document, *holds))
            return true;
    }
    return true;
}

// The text of the item the prepared statement's row gives.
static std::optional<QString> textOfRow(const Statement& row)
{
    if (row.step() != SQLITE_ROW)
        return std::nullopt;
    auto item = library::decodeItemBlob(row.blob(0));
    if (!item)
        return std::nullopt;
    return std::move(item->text);
}

std::optional<QString> LibraryIndex::textOfDocument(qint64 document)
{
    if (!m_db)
        return std::nullopt;
    const Statement row(m_db, "SELECT item FROM items WHERE key = ?1");
    row.bind(1, document);
    return textOfRow(row);
}

std::optional<QString> LibraryIndex::textOf(const QString& path)
{
    if (!m_db)
        return std::nullopt;
    const Statement row(m_db, "SELECT item FROM items WHERE path = ?1");
    row.bind(1, path.toUtf8());
    return textOfRow(row);
}

int LibraryIndex::entryCount()
{
    if (!m_db)
        return 0;
    const Statement count(m_db, "SELECT count(*) FROM records");
    return count.step() == SQLITE_ROW ? int(count.integer(0)) : 0;
}

} // namespace qm
