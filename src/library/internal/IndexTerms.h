// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace qm::library {

class IndexConnection;

// The number of each search token in the library index's terms table, read
// from it on the first write and kept beside it as tokens are added, so that
// a write looks a token up without a query. One thread at a time.
class IndexTerms {
public:
    explicit IndexTerms(IndexConnection& connection) : m_connection(connection) {}

    // Reads the table once; false when it cannot be read.
    bool load();
    // Every token's number; only once load() succeeded.
    const QHash<QString, qint64>& known() const { return *m_numbers; }
    // The token's number, given the next free one (a new row) when it has none.
    std::optional<qint64> numberOf(const QString& token);
    // Gives the table the tokens it lacks of those numbered elsewhere
    // (TermNumbers), before a posting names them; only once load() succeeded.
    bool addNumbered(const std::vector<std::pair<qint64, QString>>& terms);
    // Lets go of what was read: the connection closed.
    void clear();

private:
    IndexConnection& m_connection;
    // The number of each token, loaded on the first write.
    std::optional<QHash<QString, qint64>> m_numbers;
    // Which of those numbers the terms table holds, by number (addNumbered).
    std::vector<bool> m_rows;
};

} // namespace qm::library
