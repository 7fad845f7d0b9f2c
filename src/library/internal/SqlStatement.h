// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

namespace qm::library {

// One prepared statement of the library index, finalised when it goes.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
    }
    ~SqlStatement() { sqlite3_finalize(m_statement); }
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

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
    // The same without a copy of the bytes, which SQLite then reads where
    // they are: they must stay as they are until the statement is stepped
    // and reset, or bound again. The index's bulk writes bind millions of
    // rows' bytes that outlive their step.
    void bindInPlace(int index, const QByteArray& text) const
    {
        sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_STATIC);
    }
    void bindBlobInPlace(int index, const QByteArray& bytes) const
    {
        sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
    }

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

    // Runs statements that return no rows; false when one fails.
    static bool execute(sqlite3* db, const char* sql)
    {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace qm::library
