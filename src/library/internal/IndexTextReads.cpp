// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexTextReads.h"

#include "library/HistoryItem.h"
#include "library/internal/FoldedGrams.h"
#include "library/internal/IndexConnection.h"
#include "library/internal/ItemBlob.h"
#include "library/internal/ItemColumn.h"
#include "library/internal/SqlStatement.h"

#include <algorithm>
#include <limits>

namespace qm::library {

namespace {

// The first bytes of a text a query compares before the rest: a common word
// is mostly among them, so that the rest is never read for it.
constexpr qsizetype firstPieceBytes = 1024;
// The rest is read a piece at a time, each compared while it is in the
// processor's nearest cache, up to the first that holds the needle. A piece
// is copied out of the index before it is compared, and the copy is most of
// a broad query's cost: a common needle mostly lies soon after the first
// piece, and pieces of 8 KiB, which copied much that was never compared,
// cost 6-13% more CPU on English text than these.
constexpr qsizetype laterPieceBytes = 2048;

// Whether the folded text of the item at the column's row, whose text is
// folded by `folding` (not kept whole), holds `needle`: piece by piece,
// each piece from where a needle across the end of the one before begins.
// None for a damaged item.
std::optional<bool> pieceByPieceHolds(ItemColumn& column, QByteArrayView folding, QByteArrayView needle,
    QByteArray& bytes, QByteArray& folded)
{
    const qsizetype size = column.size();
    if (!column.read(0, std::min(size, itemBlobHeadBytes + firstPieceBytes), bytes))
        return std::nullopt;
    const auto place = itemBlobTextPlace(bytes, size);
    if (!place)
        return std::nullopt;
    qsizetype end = std::min(place->size, bytes.size() - place->offset);
    auto holds = foldedPieceHolds(QByteArrayView(bytes).sliced(place->offset, end), 0, place->size, folding, needle, folded);
    const qsizetype overlap = std::max<qsizetype>(0, needle.size() - 1);
    while (holds && !*holds) {
        if (end == place->size)
            return false;
        const qsizetype from = std::max<qsizetype>(0, end - overlap);
        end = std::min(place->size, end + laterPieceBytes);
        if (!column.read(place->offset + from, end - from, bytes))
            return std::nullopt;
        holds = foldedPieceHolds(QByteArrayView(bytes), from, place->size, folding, needle, folded);
    }
    return holds;
}

// The rows of a statement over the items from a key on, in the keys' order,
// moved to ascending keys: stepped to the next within a short way, sought
// afresh past it.
class FoldingWalk {
public:
    explicit FoldingWalk(const SqlStatement& rows) : m_rows(rows) {}

    // Whether the row of `key` is the statement's now; none when the table
    // cannot be read.
    std::optional<bool> moveTo(qint64 key)
    {
        if (m_step == SQLITE_DONE && m_at < key)
            return false; // no key past the last one read
        if (m_step != SQLITE_ROW || key - m_at > mostStepped) {
            m_rows.reset();
            m_rows.bind(1, key);
            m_step = m_rows.step();
            m_at = m_step == SQLITE_ROW ? m_rows.integer(0) : key;
        }
        while (m_step == SQLITE_ROW && m_at < key) {
            m_step = m_rows.step();
            if (m_step == SQLITE_ROW)
                m_at = m_rows.integer(0);
        }
        if (m_step != SQLITE_ROW && m_step != SQLITE_DONE)
            return std::nullopt;
        return m_step == SQLITE_ROW && m_at == key;
    }

private:
    // Rows stepped over rather than sought past: a step costs a small part
    // of a search of the table.
    static constexpr qint64 mostStepped = 16;
    const SqlStatement& m_rows;
    int m_step = SQLITE_DONE;
    qint64 m_at = std::numeric_limits<qint64>::max();
};

// The text of the item the prepared statement's row gives.
std::optional<QString> textOfRow(const SqlStatement& row)
{
    if (row.step() != SQLITE_ROW)
        return std::nullopt;
    auto item = decodeItemBlob(row.blob(0));
    if (!item)
        return std::nullopt;
    return std::move(item->text);
}

} // namespace

bool IndexTextReads::eachText(const TextTaker& take)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return false;
    const SqlStatement rows(db, "SELECT r.path, i.item FROM items i JOIN records r ON r.key = i.key");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW) {
        auto item = decodeItemBlob(rows.blob(1));
        if (!item)
            return false;
        if (!take(rows.text(0), std::move(item->text)))
            return true;
    }
    return step == SQLITE_DONE;
}

bool IndexTextReads::eachFoldedText(const std::vector<qint64>& documents, const FoldedTaker& take)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return false;
    const SqlStatement row(db, "SELECT folding, item FROM items WHERE key = ?1");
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
            const auto folded = foldedFrom(itemBlobText(itemBytes), foldingBytes, buffer);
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

// The foldings are walked in the keys' order by one statement, sought again
// only past a gap: a broad query compares most texts, and a fresh search of
// the table for each, with the statement's allocations at each reset, was
// most of what SQLite cost it.
bool IndexTextReads::foldedTextsHolding(
    const std::vector<qint64>& documents, QByteArrayView needle, const HoldsTaker& take)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return false;
    const SqlStatement rows(db, "SELECT key, folding FROM items WHERE key >= ?1");
    if (!rows.isValid())
        return false;
    ItemColumn column(db);
    QByteArray folding;
    QByteArray bytes;
    QByteArray folded;
    FoldingWalk walk(rows);
    for (const qint64 document : documents) {
        const std::optional<bool> found = walk.moveTo(document);
        if (!found)
            return false;
        if (!*found)
            continue; // the index lacks it
        // Read the pointer first: asking for the size first may convert the value.
        const auto* kept = static_cast<const char*>(sqlite3_column_blob(rows.get(), 1));
        const QByteArrayView keptFolding(kept, sqlite3_column_bytes(rows.get(), 1));
        std::optional<bool> holds;
        if (const auto whole = foldedKeptWhole(keptFolding))
            holds = foldedHolds(*whole, needle);
        else
            folding = keptFolding.toByteArray();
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

std::optional<QString> IndexTextReads::textOfDocument(qint64 document)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return std::nullopt;
    const SqlStatement row(db, "SELECT item FROM items WHERE key = ?1");
    row.bind(1, document);
    return textOfRow(row);
}

std::optional<QString> IndexTextReads::textOf(const QString& path)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return std::nullopt;
    const SqlStatement row(db, "SELECT i.item FROM records r JOIN items i ON i.key = r.key WHERE r.path = ?1");
    row.bind(1, path.toUtf8());
    return textOfRow(row);
}

} // namespace qm::library
