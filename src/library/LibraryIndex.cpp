// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryIndex.h"

#include "base/PrivateFolder.h"
#include "core/QuillmarshLog.h"
#include "library/internal/FoldedGrams.h"
#include "library/internal/ItemBlob.h"
#include "platform/StandardFolders.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Raised whenever the layout of the tables, of the item blob or of the
// folded runs' bit sets changes: a database of another version is made
// again, never read (older bits would pass over texts that hold a query).
constexpr int schemaVersion = 5;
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
    if (open() && hasThisSchema())
        return;
    close();
    removeFiles();
    m_rebuilt = true;
    if (!open() || !createSchema()) {
        QuillmarshLog::history.error(QStringLiteral("LibraryIndex: the index could not be made; the library is read from its files."));
        close();
        removeFiles();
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
    for (const char* probe : {"SELECT path, size, modified, changed, inode, device, item, outline FROM records LIMIT 1",
             "SELECT key, path, item, title, passages, terms FROM documents LIMIT 1",
             "SELECT id, text FROM terms LIMIT 1",
             "SELECT term, document, title, passages FROM postings LIMIT 1",
             "SELECT document, bits FROM grams LIMIT 1",
             "SELECT document, text FROM folded LIMIT 1"}) {
        const Statement rows(m_db, probe);
        const int step = rows.step();
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return false;
    }
    return true;
}

bool LibraryIndex::createSchema()
{
    return execute(m_db,
        "BEGIN;"
        "CREATE TABLE records(path TEXT PRIMARY KEY, size INTEGER NOT NULL, modified INTEGER NOT NULL,"
        " changed INTEGER NOT NULL, inode INTEGER NOT NULL, device INTEGER NOT NULL,"
        // The item without its text and segments, which is all a start
        // reads: before the item, so that reading it never walks the pages
        // of the whole item.
        " outline BLOB NOT NULL, item BLOB NOT NULL);"
        // What the search needs of each record: its passages, and per token
        // the title count and the passages that hold it. A document's
        // `terms` lists its token numbers, so that it can be forgotten
        // without reading every posting.
        "CREATE TABLE documents(key INTEGER PRIMARY KEY, path TEXT UNIQUE NOT NULL, item TEXT NOT NULL,"
        " title TEXT NOT NULL, passages BLOB NOT NULL, terms BLOB NOT NULL);"
        "CREATE TABLE terms(id INTEGER PRIMARY KEY, text TEXT UNIQUE NOT NULL);"
        "CREATE TABLE postings(term INTEGER NOT NULL, document INTEGER NOT NULL, title INTEGER NOT NULL,"
        " passages BLOB NOT NULL, PRIMARY KEY(term, document)) WITHOUT ROWID;"
        // The bit set of each document's folded runs of units, with which
        // the list's literal matching passes over texts that cannot hold its
        // query; apart from the documents, which the ranking reads whole.
        "CREATE TABLE grams(document INTEGER PRIMARY KEY, bits BLOB NOT NULL);"
        // And its folded text, apart from the bits, so that reading either
        // never walks the pages of the other.
        "CREATE TABLE folded(document INTEGER PRIMARY KEY, text BLOB NOT NULL);"
        "PRAGMA user_version=5;"
        "COMMIT;");
}

void LibraryIndex::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_termIds.reset();
}

void LibraryIndex::removeFiles() const
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(m_file + QLatin1String(suffix));
}


void LibraryIndex::markStale(const char* why)
{
    close();
    discard(m_file, why);
}

void LibraryIndex::discard(const QString& file, const char* why)
{
    QuillmarshLog::history.error(QStringLiteral("LibraryIndex: %1; the index is removed and made again at the next start.")
                                     .arg(QLatin1String(why)));
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// Decodes the blobs of a batch on a few threads: decoding, not reading, is
// most of a start's work. Each item goes to `take` in the batch's order.
static void decodeBatch(std::vector<std::pair<QString, QByteArray>>& batch,
    const std::function<void(const QString&, HistoryItem)>& take)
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
    for (std::size_t i = 0; i < count; ++i) {
        if (decoded[i])
            take(batch[i].first, std::move(*decoded[i]));
    }
    batch.clear();
}

void LibraryIndex::takeCurrent(const QHash<QString, FileStamp>& listed,
    const std::function<void(const QString&, HistoryItem)>& take, Content content)
{
    if (!m_db)
        return;
    constexpr std::size_t batchSize = 128; // bounds the blobs held at once
    std::vector<std::pair<QString, QByteArray>> batch;
    batch.reserve(batchSize);
    const Statement rows(m_db, content == Content::outlines
            ? "SELECT path, size, modified, changed, inode, device, outline FROM records"
            : "SELECT path, size, modified, changed, inode, device, item FROM records");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW) {
        QString path = rows.text(0);
        const auto found = listed.constFind(path);
        if (found == listed.constEnd() || *found != stampOfRow(rows))
            continue;
        batch.emplace_back(std::move(path), rows.blob(6));
        if (batch.size() == batchSize)
            decodeBatch(batch, take);
    }
    decodeBatch(batch, take);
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
    // Postings of many records at once: with the default page cache of 2 MiB
    // most of the time would go to reading and writing the same pages again.
    execute(m_db, "PRAGMA cache_size=-65536");
    QStringList missing;
    {
        const Statement rows(m_db, "SELECT path FROM records WHERE path NOT IN (SELECT path FROM documents)");
        int step = SQLITE_ERROR;
        while ((step = rows.step()) == SQLITE_ROW)
            missing.append(rows.text(0));
        if (step != SQLITE_DONE) {
            markStale("it could not be read");
            return false;
        }
    }
    constexpr qsizetype perTransaction = 128; // a stop waits for one batch at most
    for (qsizetype first = 0; first < missing.size(); first += perTransaction) {
        if (stopped())
            return true;
        const bool written = inTransaction([&] {
            std::vector<HistoryItem> items;
            std::vector<Entry> entries;
            const Statement row(m_db, "SELECT item FROM records WHERE path = ?1");
            for (const QString& path : missing.mid(first, perTransaction)) {
                row.bind(1, path.toUtf8());
                if (row.step() != SQLITE_ROW)
                    return false;
                auto item = library::decodeItemBlob(row.blob(0));
                row.reset();
                if (!item)
                    return false;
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

std::optional<qint64> LibraryIndex::termId(const QString& token)
{
    if (!m_termIds) {
        QHash<QString, qint64> ids;
        const Statement rows(m_db, "SELECT id, text FROM terms");
        int step = SQLITE_ERROR;
        while ((step = rows.step()) == SQLITE_ROW)
            ids.insert(rows.text(1), rows.integer(0));
        if (step != SQLITE_DONE)
            return std::nullopt;
        m_termIds = std::move(ids);
    }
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

// Cuts and counts the items of a batch on a few threads, as decoding does on
// reading: it is most of the work of keeping a new record.
static std::vector<library::ItemPassages> passagesOf(const std::vector<LibraryIndex::Entry>& entries, std::size_t first,
    std::size_t count)
{
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<library::ItemPassages> cut(count);
    const auto cutEvery = [&](std::size_t offset) {
        for (std::size_t i = offset; i < count; i += threads) {
            const HistoryItem& item = *entries[first + i].item;
            cut[i] = library::itemPassages(item.id, item.sourceName, item.text);
        }
    };
    std::vector<std::future<void>> others;
    for (std::size_t t = 1; t < threads && t < count; ++t)
        others.push_back(std::async(std::launch::async, cutEvery, t));
    cutEvery(0);
    for (std::future<void>& other : others)
        other.get();
    return cut;
}

static const char* const insertRecordSql = "INSERT OR REPLACE INTO records(path, size, modified, changed, inode,"
                                           " device, item, outline) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

static bool writeRecord(const Statement& record, const LibraryIndex::Entry& entry)
{
    record.bind(1, entry.path.toUtf8());
    record.bind(2, entry.stamp.size);
    record.bind(3, entry.stamp.modifiedNs);
    record.bind(4, entry.stamp.changedNs);
    record.bind(5, qint64(entry.stamp.inode));
    record.bind(6, qint64(entry.stamp.device));
    record.bindBlob(7, library::encodeItemBlob(*entry.item));
    record.bindBlob(8, library::encodeItemBlob(entry.item->outlined()));
    const bool recorded = record.step() == SQLITE_DONE;
    record.reset();
    return recorded;
}

bool LibraryIndex::writeRecords(const std::vector<Entry>& entries)
{
    const Statement record(m_db, insertRecordSql);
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
    if (parts == Parts::records)
        return writeRecords(entries);
    const Statement record(m_db, insertRecordSql);
    const Statement document(m_db, "INSERT INTO documents(path, item, title, passages, terms) VALUES(?1, ?2, ?3, ?4, ?5)");
    const Statement posting(m_db, "INSERT INTO postings(term, document, title, passages) VALUES(?1, ?2, ?3, ?4)");
    const Statement grams(m_db, "INSERT INTO grams(document, bits) VALUES(?1, ?2)");
    const Statement folded(m_db, "INSERT INTO folded(document, text) VALUES(?1, ?2)");
    if (!record.isValid() || !document.isValid() || !posting.isValid() || !grams.isValid() || !folded.isValid())
        return false;
    constexpr std::size_t batchSize = 256; // bounds the counted items held at once
    struct Row {
        qint64 term;
        qint64 document;
        const library::ItemTerm* counts;
    };
    std::vector<Row> rows;
    for (std::size_t first = 0; first < entries.size(); first += batchSize) {
        const std::size_t count = std::min(batchSize, entries.size() - first);
        const std::vector<library::ItemPassages> cut = passagesOf(entries, first, count);
        rows.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const Entry& entry = entries[first + i];
            const bool recorded = parts == Parts::postings || writeRecord(record, entry);
            std::vector<qint64> termIds;
            termIds.reserve(cut[i].terms.size());
            for (const library::ItemTerm& term : cut[i].terms) {
                const auto id = termId(term.text);
                if (!id)
                    return false;
                termIds.push_back(*id);
            }
            document.bind(1, entry.path.toUtf8());
            document.bind(2, entry.item->id.toString(QUuid::WithoutBraces).toUtf8());
            document.bind(3, entry.item->sourceName.toUtf8());
            document.bindBlob(4, library::encodePassages(cut[i].passages));
            document.bindBlob(5, library::encodeNumbers(termIds));
            const bool documented = recorded && document.step() == SQLITE_DONE;
            document.reset();
            if (!documented)
                return false;
            const qint64 key = sqlite3_last_insert_rowid(m_db);
            grams.bind(1, key);
            grams.bindBlob(2, library::foldedGramBits(entry.item->text));
            folded.bind(1, key);
            folded.bindBlob(2, library::foldedBytes(entry.item->text));
            const bool grammed = grams.step() == SQLITE_DONE && folded.step() == SQLITE_DONE;
            grams.reset();
            folded.reset();
            if (!grammed)
                return false;
            for (std::size_t t = 0; t < termIds.size(); ++t)
                rows.push_back({termIds[t], key, &cut[i].terms[t]});
        }
        // In the order of the postings' key, so that each page is written
        // while it is at hand.
        std::sort(rows.begin(), rows.end(),
            [](const Row& a, const Row& b) { return a.term != b.term ? a.term < b.term : a.document < b.document; });
        for (const Row& row : rows) {
            posting.bind(1, row.term);
            posting.bind(2, row.document);
            posting.bind(3, qint64(row.counts->titleCount));
            posting.bindBlob(4, library::encodeCounts(row.counts->passageCounts));
            const bool posted = posting.step() == SQLITE_DONE;
            posting.reset();
            if (!posted)
                return false;
        }
    }
    return true;
}

bool LibraryIndex::forgetPaths(const QStringList& paths, bool records)
{
    const Statement find(m_db, "SELECT key, terms FROM documents WHERE path = ?1");
    const Statement unpost(m_db, "DELETE FROM postings WHERE term = ?1 AND document = ?2");
    const Statement undocument(m_db, "DELETE FROM documents WHERE key = ?1");
    const Statement ungram(m_db, "DELETE FROM grams WHERE document = ?1");
    const Statement unfold(m_db, "DELETE FROM folded WHERE document = ?1");
    const Statement unrecord(m_db, "DELETE FROM records WHERE path = ?1");
    if (!find.isValid() || !unpost.isValid() || !undocument.isValid() || !ungram.isValid() || !unfold.isValid()
        || !unrecord.isValid())
        return false;
    for (const QString& path : paths) {
        find.bind(1, path.toUtf8());
        const int step = find.step();
        std::optional<qint64> key;
        std::optional<std::vector<qint64>> terms;
        if (step == SQLITE_ROW) {
            key = find.integer(0);
            terms = library::decodeNumbers(find.blob(1));
        }
        find.reset();
        if ((step != SQLITE_ROW && step != SQLITE_DONE) || (key && !terms))
            return false;
        if (key) {
            for (const qint64 term : *terms) {
                unpost.bind(1, term);
                unpost.bind(2, *key);
                const bool done = unpost.step() == SQLITE_DONE;
                unpost.reset();
                if (!done)
                    return false;
            }
            undocument.bind(1, *key);
            ungram.bind(1, *key);
            unfold.bind(1, *key);
            const bool done = undocument.step() == SQLITE_DONE && ungram.step() == SQLITE_DONE
                && unfold.step() == SQLITE_DONE;
            undocument.reset();
            ungram.reset();
            unfold.reset();
            if (!done)
                return false;
        }
        if (!records)
            continue;
        unrecord.bind(1, path.toUtf8());
        const bool done = unrecord.step() == SQLITE_DONE;
        unrecord.reset();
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
    const Statement rows(m_db, "SELECT key, path, item, title, passages FROM documents");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW) {
        auto passages = library::decodePassages(rows.blob(4));
        const QUuid item(rows.text(2));
        if (!passages || item.isNull())
            return std::nullopt;
        documents.push_back({rows.integer(0), rows.text(1), item, rows.text(3), std::move(*passages)});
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
    const Statement rows(m_db, "SELECT p.document, p.title, p.passages FROM terms t JOIN postings p ON p.term = t.id"
                               " WHERE t.text = ?1");
    rows.bind(1, token.toUtf8());
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW) {
        postings.documents.push_back(rows.integer(0));
        postings.titleCounts.push_back(int(rows.integer(1)));
        postings.firstCount.push_back(postings.counts.size());
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows.get(), 2));
        if (!library::appendCounts(bytes, sqlite3_column_bytes(rows.get(), 2), postings.counts))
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
    const Statement rows(m_db, "SELECT path, item FROM records");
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

bool LibraryIndex::eachGrams(const std::function<void(const QString& path, qint64 document, QByteArray bits)>& take)
{
    if (!m_db)
        return false;
    const Statement rows(m_db, "SELECT d.path, g.document, g.bits FROM grams g JOIN documents d ON d.key = g.document");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW)
        take(rows.text(0), rows.integer(1), rows.blob(2));
    return step == SQLITE_DONE;
}

bool LibraryIndex::eachGramsDocument(const std::function<void(const QString& path, qint64 document)>& take)
{
    if (!m_db)
        return false;
    const Statement rows(m_db, "SELECT d.path, g.document FROM grams g JOIN documents d ON d.key = g.document");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW)
        take(rows.text(0), rows.integer(1));
    return step == SQLITE_DONE;
}

std::optional<QByteArray> LibraryIndex::gramsOf(qint64 document)
{
    if (!m_db)
        return std::nullopt;
    const Statement row(m_db, "SELECT bits FROM grams WHERE document = ?1");
    row.bind(1, document);
    if (row.step() != SQLITE_ROW)
        return std::nullopt;
    return row.blob(0);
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
    const Statement row(m_db, "SELECT text FROM folded WHERE document = ?1");
    if (!row.isValid())
        return false;
    for (const qint64 document : documents) {
        row.bind(1, document);
        const int step = row.step();
        bool going = true;
        if (step == SQLITE_ROW) {
            // Read the pointer first: asking for the size first may convert the value.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row.get(), 0));
            going = take(document, QByteArrayView(bytes, sqlite3_column_bytes(row.get(), 0)));
        }
        row.reset();
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return false;
        if (!going)
            return true;
    }
    return true;
}

std::optional<QString> LibraryIndex::textOf(const QString& path)
{
    if (!m_db)
        return std::nullopt;
    const Statement row(m_db, "SELECT item FROM records WHERE path = ?1");
    row.bind(1, path.toUtf8());
    if (row.step() != SQLITE_ROW)
        return std::nullopt;
    auto item = library::decodeItemBlob(row.blob(0));
    if (!item)
        return std::nullopt;
    return std::move(item->text);
}

int LibraryIndex::entryCount()
{
    if (!m_db)
        return 0;
    const Statement count(m_db, "SELECT count(*) FROM records");
    return count.step() == SQLITE_ROW ? int(count.integer(0)) : 0;
}

} // namespace qm
