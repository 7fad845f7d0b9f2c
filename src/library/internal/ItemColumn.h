// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <sqlite3.h>

namespace qm::library {

// The item column of the library index's items table, one row after another,
// read in pieces (SQLite's incremental reading), closed when it goes.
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

} // namespace qm::library
