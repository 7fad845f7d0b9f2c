// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexRecordWriter.h"

#include "library/internal/CutItem.h"
#include "library/internal/FoldedGrams.h"
#include "library/internal/IndexConnection.h"
#include "library/internal/ItemBlob.h"
#include "library/internal/PreparedRecord.h"
#include "library/internal/SqlStatement.h"

namespace qm::library {

namespace {

// A record's row keeps its key when it is written again, and its item's
// row is under the same key.
const char* const insertRecordSql = "INSERT INTO records(path, size, modified, changed, inode,"
                                    " device, created, body, outline) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
                                    " ON CONFLICT(path) DO UPDATE SET size = excluded.size, modified = excluded.modified,"
                                    " changed = excluded.changed, inode = excluded.inode, device = excluded.device,"
                                    " created = excluded.created, body = excluded.body, outline = excluded.outline";
// Asked for after the upsert: SQLite's last inserted rowid does not change when the conflict
// clause updates an existing row, while the unique path finds the key in either case.
const char* const keyOfRecordSql = "SELECT key FROM records WHERE path = ?1";
const char* const insertItemSql = "INSERT INTO items(key, folding, item) VALUES(?1, ?2, ?3)"
                                  " ON CONFLICT(key) DO UPDATE SET folding = excluded.folding, item = excluded.item";

// The record's row, its key and its whole item's row.
struct RecordStatements {
    // Prepared once for a whole batch and stepped again for each record, so each use has to end in
    // a reset.
    explicit RecordStatements(sqlite3* db)
        : record(db, insertRecordSql)
        , keyOf(db, keyOfRecordSql)
        , item(db, insertItemSql)
    {
    }
    bool isValid() const { return record.isValid() && keyOf.isValid() && item.isValid(); }
    SqlStatement record;
    SqlStatement keyOf;
    SqlStatement item;
};

// A record's row and its whole item's, from their bytes, which are bound
// where they are: the record's key, none when a row cannot be written.
std::optional<qint64> writeRecordRows(const RecordStatements& statements, const QString& path,
    const LibraryIndex::FileStamp& stamp, qint64 createdMs, qint64 bodyBytes, const QByteArray& outline,
    const QByteArray& blob, const QByteArray& folding)
{
    // The bytes bound in place have to outlive the steps that read them; `pathBytes` serves both
    // the insert and the key's lookup.
    const SqlStatement& record = statements.record;
    const QByteArray pathBytes = path.toUtf8();
    record.bindInPlace(1, pathBytes);
    record.bind(2, stamp.size);
    record.bind(3, stamp.modifiedNs);
    record.bind(4, stamp.changedNs);
    // SQLite's integers are signed: an inode of 2^64 - 1 is stored as -1, and stampOfRow casts it
    // back to the same unsigned value, so stamps still compare equal.
    record.bind(5, qint64(stamp.inode));
    record.bind(6, qint64(stamp.device));
    record.bind(7, createdMs);
    record.bind(8, bodyBytes);
    record.bindBlobInPlace(9, outline);
    const bool recorded = record.step() == SQLITE_DONE;
    record.reset();
    const SqlStatement& keyOf = statements.keyOf;
    keyOf.bindInPlace(1, pathBytes);
    // After a failed insert the lookup is not stepped: an older row of the same path would
    // otherwise give its key and hide the failure.
    const bool found = recorded && keyOf.step() == SQLITE_ROW;
    // Read before the reset, which ends the row; the 0 is never used, as a record not found
    // returns below.
    const qint64 key = found ? keyOf.integer(0) : 0;
    keyOf.reset();
    if (!found)
        return std::nullopt;
    const SqlStatement& item = statements.item;
    item.bind(1, key);
    // An empty folding is stored as NULL, and bound explicitly because the statement served the
    // record before.
    if (folding.isEmpty())
        sqlite3_bind_null(item.get(), 2);
    else
        item.bindBlobInPlace(2, folding);
    item.bindBlobInPlace(3, blob);
    const bool itemized = item.step() == SQLITE_DONE;
    item.reset();
    // The records row is already written by now, so a caller that gets none has to roll its
    // transaction back to avoid a record without its item.
    if (!itemized)
        return std::nullopt;
    return key;
}

bool writeRecord(const RecordStatements& statements, const LibraryIndex::Entry& entry)
{
    const QByteArray blob = encodeItemBlob(*entry.item);
    // The outline and the folding are temporaries that last until the end of this whole
    // expression, past the steps that read them in place.
    return writeRecordRows(statements, entry.path, entry.stamp, entry.item->createdAt.toMSecsSinceEpoch(),
               entry.item->bodyBytes(), encodeItemBlob(entry.item->outlined()), blob,
               foldingOf(itemBlobText(blob), foldedBytes(entry.item->text)))
        .has_value();
}

} // namespace

// Touches no database, so `key` is left for writePrepared to set.
PreparedRecord IndexRecordWriter::prepare(
    const QString& path, const LibraryIndex::FileStamp& stamp, const HistoryItem& item, TermNumbers& numbers)
{
    PreparedRecord prepared;
    prepared.path = path;
    prepared.stamp = stamp;
    prepared.createdMs = item.createdAt.toMSecsSinceEpoch();
    prepared.bodyBytes = item.bodyBytes();
    prepared.characters = item.text.size();
    prepared.outline = encodeItemBlob(item.outlined());
    prepared.item = encodeItemBlob(item);
    prepared.cut = cutItem(item, numbers);
    // Needs both the encoded item and the cut's folded text, so it comes after them and before the
    // folded text is dropped.
    prepared.folding = foldingOf(itemBlobText(prepared.item), prepared.cut.folded);
    prepared.cut.folded = {}; // kept in the item's row as `folding`
    prepared.id = item.id.toRfc4122();
    prepared.title = item.sourceName.toUtf8();
    return prepared;
}

// Stops at the first failure, with the earlier entries' rows already written; no entries at all
// counts as success.
bool IndexRecordWriter::write(const std::vector<LibraryIndex::Entry>& entries)
{
    const RecordStatements record(m_connection.db());
    if (!record.isValid())
        return false;
    for (const LibraryIndex::Entry& entry : entries) {
        if (!writeRecord(record, entry))
            return false;
    }
    return true;
}

// Has to run before IndexSegmentWriter::build, which sorts the records by the keys given here and
// then empties the vector.
bool IndexRecordWriter::writePrepared(std::vector<PreparedRecord>& records)
{
    const RecordStatements statements(m_connection.db());
    if (!statements.isValid())
        return false;
    for (PreparedRecord& record : records) {
        const std::optional<qint64> key = writeRecordRows(statements, record.path, record.stamp, record.createdMs,
            record.bodyBytes, record.outline, record.item, record.folding);
        if (!key)
            return false;
        record.key = *key;
    }
    return true;
}

} // namespace qm::library
