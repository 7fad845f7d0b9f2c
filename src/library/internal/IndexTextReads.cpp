// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexTextReads.h"

#include "library/HistoryItem.h"
#include "library/internal/FoldedGrams.h"
#include "library/internal/IndexConnection.h"
#include "library/internal/ItemBlob.h"
#include "library/internal/ItemColumn.h"
#include "library/internal/SqlStatement.h"

#include <algorithm>

namespace qm::library {

namespace {

// The first bytes of a text a query compares before the rest: a common word
// is mostly among them, and they mostly lie on the page of the text's row,
// so that the text's further pages are never read for it.
constexpr qsizetype firstPieceBytes = 1024;

// Whether the folded text of the item at the column's row, whose text is
// folded by `folding` (neither empty nor kept whole), holds `needle`: its
// first bytes, then, only when the needle is not among them, the rest (read
// to the item's end, which lets SQLite read its further pages straight into
// the buffer instead of through its cache). None for a damaged item.
std::optional<bool> pieceByPieceHolds(ItemColumn& column, QByteArrayView folding, QByteArrayView needle,
    QByteArray& bytes, QByteArray& folded)
{
    const qsizetype size = column.size();
    if (!column.read(0, std::min(size, itemBlobHeadBytes + firstPieceBytes), bytes))
        return std::nullopt;
    const auto place = itemBlobTextPlace(bytes, size);
    if (!place)
        return std::nullopt;
    const qsizetype first = std::min(place->size, bytes.size() - place->offset);
    auto piece = foldedPieceFrom(QByteArrayView(bytes).sliced(place->offset, first), 0, place->size, folding, folded);
    if (!piece)
        return std::nullopt;
    const bool held = foldedHolds(*piece, needle);
    if (held || first == place->size)
        return held;
    // The rest, from where a needle across the end of the first piece begins.
    const qsizetype from = std::max<qsizetype>(0, first - (needle.size() - 1));
    if (!column.read(place->offset + from, size - place->offset - from, bytes))
        return std::nullopt;
    piece = foldedPieceFrom(QByteArrayView(bytes).first(place->size - from), from, place->size, folding, folded);
    if (!piece)
        return std::nullopt;
    return foldedHolds(*piece, needle);
}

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

bool IndexTextReads::foldedTextsHolding(
    const std::vector<qint64>& documents, QByteArrayView needle, const HoldsTaker& take)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return false;
    const SqlStatement row(db, "SELECT folding FROM items WHERE key = ?1");
    if (!row.isValid())
        return false;
    ItemColumn column(db);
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
        if (const auto whole = foldedKeptWhole(keptFolding))
            holds = foldedHolds(*whole, needle);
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
