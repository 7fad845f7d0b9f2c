// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryIndex.h"

#include "library/internal/BuiltSegment.h"
#include "library/internal/IndexConnection.h"
#include "library/internal/IndexDocumentReads.h"
#include "library/internal/IndexForgetter.h"
#include "library/internal/IndexRecordReads.h"
#include "library/internal/IndexRecordWriter.h"
#include "library/internal/IndexSegmentWriter.h"
#include "library/internal/IndexTerms.h"
#include "library/internal/IndexTextReads.h"
#include "library/internal/ItemBlob.h"
#include "library/internal/PreparedRecord.h"
#include "library/internal/SqlStatement.h"
#include "platform/StandardFolders.h"

#include <QFile>
#include <QScopeGuard>

#include <sys/stat.h>

namespace qm {

namespace {

// Gives the SQLite library index one interface and passes the work to helpers that share
// m_connection. Changes run inside inTransaction, and writeEntries keeps their order: the old
// postings go first, then the records and the new postings are written as asked. Records can be
// committed without postings, through update, putRecords or putPreparedRecords; addMissingPostings
// or putBuiltSegment supplies those later. When a transaction fails or the database is marked
// stale, the cached terms are cleared along with it.
qint64 nanoseconds(const struct timespec& time)
{
    // A signed 64-bit count of nanoseconds since 1970 reaches to the year 2262.
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

std::optional<LibraryIndex::FileStamp> LibraryIndex::stampOf(const QString& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file gets the target's stamp, while a
    // directory or a missing file gets none.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // The modification time alone can be set back by a program; the change time moves when that
    // happens, and a file put in place by a rename brings another inode.
    return FileStamp{qint64(status.st_size), nanoseconds(status.st_mtim), nanoseconds(status.st_ctim),
        quint64(status.st_ino), quint64(status.st_dev)};
}

QString LibraryIndex::defaultFile()
{
    return StandardFolders::cache() + QStringLiteral("/Quillmarsh/library-index.sqlite");
}

// Delegates to the constructor that only builds the helpers, then opens the database or makes it.
LibraryIndex::LibraryIndex(QString file)
    : LibraryIndex(std::move(file), ExistingTag{})
{
    m_connection->openOrMake();
}

// The connection has to exist before the helpers that are given a reference to it, and the terms
// before the segment writer.
LibraryIndex::LibraryIndex(QString file, ExistingTag)
    : m_connection(std::make_unique<library::IndexConnection>(std::move(file)))
    , m_terms(std::make_unique<library::IndexTerms>(*m_connection))
    , m_records(std::make_unique<library::IndexRecordWriter>(*m_connection))
    , m_segments(std::make_unique<library::IndexSegmentWriter>(*m_connection, *m_terms))
    , m_forgetter(std::make_unique<library::IndexForgetter>(*m_connection))
    , m_recordReads(std::make_unique<library::IndexRecordReads>(*m_connection))
    , m_documentReads(std::make_unique<library::IndexDocumentReads>(*m_connection))
    , m_textReads(std::make_unique<library::IndexTextReads>(*m_connection))
{
}

std::unique_ptr<LibraryIndex> LibraryIndex::openExisting(const QString& file, bool writable)
{
    std::unique_ptr<LibraryIndex> index(new LibraryIndex(file, ExistingTag{}));
    // A failed open gives the caller null, whereas the public constructor leaves an object to be
    // asked through isAvailable.
    if (!index->m_connection->openExisting(writable))
        return nullptr;
    return index;
}

// Deleting the helpers through unique_ptr needs their complete types, which the headers included
// here provide.
LibraryIndex::~LibraryIndex() = default;

bool LibraryIndex::isAvailable() const
{
    return m_connection->db() != nullptr;
}

bool LibraryIndex::wasRebuilt() const
{
    return m_connection->wasRebuilt();
}

void LibraryIndex::discard(const QString& file, const char* why)
{
    library::IndexConnection::discard(file, why);
}

// The connection is gone with the database: what was read of it goes too.
void LibraryIndex::markStale(const char* why)
{
    m_connection->markStale(why);
    m_terms->clear();
}

bool LibraryIndex::inTransaction(const std::function<bool()>& work)
{
    if (m_connection->inTransaction(work))
        return true;
    // The failed work may have cached term numbers that the database does not hold after all, and
    // later postings must not use them.
    m_terms->clear();
    return false;
}

// ---- writing

bool LibraryIndex::update(const std::vector<Entry>& entries, const QSet<QString>& present)
{
    // New records and the removal of vanished ones share one transaction, so readers see both or
    // neither.
    return inTransaction([&] {
        if (!writeEntries(entries, Parts::records))
            return false;
        QStringList gone;
        const library::SqlStatement paths(m_connection->db(), "SELECT path FROM records");
        // Starts as an error, so that only a SELECT that ran to its end counts as success.
        int step = SQLITE_ERROR;
        while ((step = paths.step()) == SQLITE_ROW) {
            if (!present.contains(paths.text(0)))
                gone.append(paths.text(0));
        }
        // A list cut short by a read error removes nothing and fails the transaction. The paths
        // are forgotten after the loop, so no row goes while the SELECT is still walking the
        // table.
        return step == SQLITE_DONE && m_forgetter->forgetPaths(gone, true);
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
    // With true the record rows go as well; writeEntries passes false because its rows are
    // replaced or stay.
    return inTransaction([&] { return m_forgetter->forgetPaths(paths, true); });
}

bool LibraryIndex::writeEntries(const std::vector<Entry>& entries, Parts parts)
{
    QStringList paths;
    for (const Entry& entry : entries)
        paths.append(entry.path);
    // The postings of an earlier version go; the record row is replaced.
    if (!m_forgetter->forgetPaths(paths, false))
        return false;
    // For Parts::postings the records are in place already and only their postings are written;
    // for Parts::records the work ends one step later, without any.
    if (parts != Parts::postings && !m_records->write(entries))
        return false;
    if (parts == Parts::records)
        return true;
    return m_segments->writeItems(entries);
}

// True means that nothing failed, not that nothing is left: a stop returns true as well. What
// remains still has no documents row, so the next call finds it with the same query.
bool LibraryIndex::addMissingPostings(const std::function<bool()>& stopped)
{
    sqlite3* db = m_connection->db();
    if (!db)
        return false;
    QStringList missing;
    {
        // By key, so that each segment's documents ascend.
        const library::SqlStatement rows(db,
            "SELECT path FROM records r WHERE NOT EXISTS (SELECT 1 FROM documents d WHERE d.key = r.key) ORDER BY key");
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
    library::SqlStatement::execute(db, "PRAGMA cache_size=-65536");
    const auto defaultCache = qScopeGuard([this] {
        // Asks for the connection again instead of using db, because a failure further down may
        // have closed it.
        if (sqlite3* open = m_connection->db()) {
            library::SqlStatement::execute(open, "PRAGMA cache_size=-2000");
            library::SqlStatement::execute(open, "PRAGMA shrink_memory");
        }
    });
    // One segment per transaction: a larger one writes fewer rows per token
    // in all; a stop waits for one transaction at most. Its items are
    // bounded in number and in text, which bound what it holds at once (most
    // of all, each run's documents).
    constexpr qsizetype perTransaction = segmentItems;
    constexpr qsizetype charactersPerTransaction = segmentCharacters;
    // There is no step in the loop header: the work inside the transaction moves first on by as
    // many items as it took.
    for (qsizetype first = 0; first < missing.size();) {
        if (stopped())
            return true;
        const bool written = inTransaction([&] {
            std::vector<HistoryItem> items;
            std::vector<Entry> entries;
            const library::SqlStatement row(m_connection->db(),
                "SELECT i.item FROM records r JOIN items i ON i.key = r.key WHERE r.path = ?1");
            qsizetype characters = 0;
            // Both limits are checked before an item is added, so the last one may go past the
            // character limit. An item longer than the whole limit therefore still gets through,
            // in a segment of its own if it comes first, and the loop always advances.
            for (; first < missing.size() && qsizetype(items.size()) < perTransaction
                 && characters < charactersPerTransaction;
                 ++first) {
                const QString& path = missing[first];
                row.bind(1, path.toUtf8());
                if (row.step() != SQLITE_ROW)
                    return false;
                auto item = library::decodeItemBlob(row.blob(0));
                // Has to follow the decoding, since SQLite keeps a row's column memory only until
                // the next step or reset. It also frees the statement for the next path.
                row.reset();
                if (!item)
                    return false;
                characters += item->text.size();
                items.push_back(std::move(*item));
                // The item pointer stays null for now: items may move its elements as it grows, so
                // addresses are taken only when the list is complete.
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

library::PreparedRecord LibraryIndex::prepare(
    const QString& path, const FileStamp& stamp, const HistoryItem& item, library::TermNumbers& numbers)
{
    return library::IndexRecordWriter::prepare(path, stamp, item, numbers);
}

std::optional<QHash<QString, qint64>> LibraryIndex::knownTerms()
{
    // Nothing is returned when the terms cannot be loaded, which a caller can tell from an index
    // that has no terms yet.
    if (!isAvailable() || !m_terms->load())
        return std::nullopt;
    return m_terms->known();
}

bool LibraryIndex::putPreparedRecords(std::vector<library::PreparedRecord>& records)
{
    // Does for prepared records what writeEntries does with Parts::records; their postings follow
    // separately, through buildSegment and putBuiltSegment.
    return inTransaction([&] {
        QStringList paths;
        for (const library::PreparedRecord& record : records)
            paths.append(record.path);
        // The postings of an earlier version go; the record row is replaced.
        return m_forgetter->forgetPaths(paths, false) && m_records->writePrepared(records);
    });
}

library::BuiltSegment LibraryIndex::buildSegment(
    std::vector<library::PreparedRecord>& records, qint64 termsGiven, library::LetGoQueue* release)
{
    // Needs no connection, so the costly building can happen outside a transaction and
    // putBuiltSegment only has to write the result.
    return library::IndexSegmentWriter::build(records, termsGiven, release);
}

bool LibraryIndex::putBuiltSegment(const library::BuiltSegment& segment)
{
    return inTransaction([&] { return m_segments->writeBuilt(segment); });
}

// ---- reading

bool LibraryIndex::beginReading()
{
    return m_connection->beginReading();
}

bool LibraryIndex::beginLockedReading(bool waitForWriter)
{
    return m_connection->beginLockedReading(waitForWriter);
}

void LibraryIndex::endReading()
{
    m_connection->endReading();
}

qint64 LibraryIndex::dataVersion()
{
    return m_connection->dataVersion();
}

void LibraryIndex::takeCurrent(const std::function<std::optional<FileStamp>(const QString& path)>& currentStamp,
    const std::function<void(const QString&, HistoryItem)>& take, Content content,
    const std::function<void()>& batchEnded)
{
    // Through a reader of its own, which maps the file: the writer copies
    // every page it reads, and this reads the whole records table.
    library::IndexConnection reader(m_connection->file());
    // The second connection sees committed data only. Without a database, after a rebuild, or when
    // the reader cannot open the file, the index's own connection does the reading.
    if (m_connection->db() && !m_connection->wasRebuilt() && reader.openExisting(false)) {
        library::IndexRecordReads(reader).takeCurrent(currentStamp, take, content, batchEnded);
        return;
    }
    m_recordReads->takeCurrent(currentStamp, take, content, batchEnded);
}

std::optional<qint64> LibraryIndex::keptBodyBytes()
{
    return m_recordReads->keptBodyBytes();
}

std::optional<QHash<QString, LibraryIndex::FileStamp>> LibraryIndex::recordStamps()
{
    return m_recordReads->recordStamps();
}

int LibraryIndex::entryCount()
{
    return m_recordReads->entryCount();
}

std::optional<std::vector<LibraryIndex::Document>> LibraryIndex::documents()
{
    return m_documentReads->documents();
}

std::optional<LibraryIndex::Postings> LibraryIndex::postingsOf(const QString& token)
{
    // Counts requests, so a token without postings or a failed read adds one too.
    ++m_postingListsRead;
    return m_documentReads->postingsOf(token);
}

std::optional<QStringList> LibraryIndex::tokensStartingWith(const QString& prefix, qsizetype limit)
{
    return m_documentReads->tokensStartingWith(prefix, limit);
}

std::optional<QHash<QUuid, qint64>> LibraryIndex::documentKeysByItem(
    const std::function<QByteArray(const QUuid& item)>& ownFile)
{
    return m_documentReads->documentKeysByItem(ownFile);
}

std::optional<std::vector<qint64>> LibraryIndex::documentsHoldingRuns(const std::vector<quint64>& runs)
{
    return m_documentReads->documentsHoldingRuns(runs);
}

bool LibraryIndex::eachText(const std::function<bool(const QString& path, QString text)>& take)
{
    return m_textReads->eachText(take);
}

bool LibraryIndex::eachFoldedText(const std::vector<qint64>& documents,
    const std::function<bool(qint64 document, QByteArrayView folded)>& take)
{
    // Takes document keys, as documentsHoldingRuns returns them, so its candidates can be passed
    // straight on here or to foldedTextsHolding.
    return m_textReads->eachFoldedText(documents, take);
}

bool LibraryIndex::foldedTextsHolding(const std::vector<qint64>& documents, QByteArrayView needle,
    const std::function<bool(qint64 document, bool holds)>& take)
{
    return m_textReads->foldedTextsHolding(documents, needle, take);
}

std::optional<QString> LibraryIndex::textOf(const QString& path)
{
    return m_textReads->textOf(path);
}

std::optional<QString> LibraryIndex::textOfDocument(qint64 document)
{
    return m_textReads->textOfDocument(document);
}

} // namespace qm
