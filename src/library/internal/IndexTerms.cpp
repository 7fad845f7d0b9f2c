// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexTerms.h"

#include "library/internal/IndexConnection.h"
#include "library/internal/SqlStatement.h"

#include <algorithm>

namespace qm::library {

namespace {

// The rows of `sql`, each a text and a number, as a map; none when they
// cannot be read.
std::optional<QHash<QString, qint64>> numbersByText(sqlite3* db, const char* sql)
{
    QHash<QString, qint64> numbers;
    const SqlStatement rows(db, sql);
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW)
        numbers.insert(rows.text(0), rows.integer(1));
    if (step != SQLITE_DONE)
        return std::nullopt;
    return numbers;
}

} // namespace

bool IndexTerms::load()
{
    if (!m_numbers)
        m_numbers = numbersByText(m_connection.db(), "SELECT text, id FROM terms");
    return m_numbers.has_value();
}

std::optional<qint64> IndexTerms::numberOf(const QString& token)
{
    if (!load())
        return std::nullopt;
    if (const auto found = m_numbers->constFind(token); found != m_numbers->constEnd())
        return *found;
    sqlite3* db = m_connection.db();
    const SqlStatement insert(db, "INSERT INTO terms(text) VALUES(?1)");
    insert.bind(1, token.toUtf8());
    if (insert.step() != SQLITE_DONE)
        return std::nullopt;
    const qint64 id = sqlite3_last_insert_rowid(db);
    m_numbers->insert(token, id);
    return id;
}

// The numbers TermNumbers gave out are written before a posting names them.
bool IndexTerms::addNumbered(const std::vector<std::pair<qint64, QString>>& terms)
{
    // Which numbers the terms table holds, by number as far as a vector
    // reaches (only a damaged table has numbers past it).
    constexpr qint64 numbersInVector = 64 * 1024 * 1024;
    if (m_rows.empty()) {
        m_rows.resize(1);
        for (auto term = m_numbers->cbegin(); term != m_numbers->cend(); ++term) {
            if (term.value() >= 0 && term.value() < numbersInVector) {
                if (std::size_t(term.value()) >= m_rows.size())
                    m_rows.resize(std::size_t(term.value()) + 1);
                m_rows[std::size_t(term.value())] = true;
            }
        }
    }
    std::optional<SqlStatement> insert;
    for (const auto& [id, text] : terms) {
        const bool inVector = id >= 0 && id < numbersInVector;
        if (inVector && std::size_t(id) < m_rows.size() && m_rows[std::size_t(id)])
            continue;
        if (!inVector && m_numbers->contains(text))
            continue;
        if (!insert)
            insert.emplace(m_connection.db(), "INSERT INTO terms(id, text) VALUES(?1, ?2)");
        insert->bind(1, id);
        insert->bind(2, text.toUtf8());
        const bool done = insert->step() == SQLITE_DONE;
        insert->reset();
        if (!done)
            return false;
        m_numbers->insert(text, id);
        if (inVector) {
            if (std::size_t(id) >= m_rows.size())
                m_rows.resize(std::max(std::size_t(id) + 1, m_rows.size() * 2));
            m_rows[std::size_t(id)] = true;
        }
    }
    return true;
}

void IndexTerms::clear()
{
    m_numbers.reset();
    m_rows.clear();
}

} // namespace qm::library
