// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexDocumentReads.h"

#include "library/internal/IndexConnection.h"
#include "library/internal/RunDocuments.h"
#include "library/internal/SegmentPostings.h"
#include "library/internal/SegmentRowKeys.h"
#include "library/internal/SqlStatement.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace qm::library {

namespace {

// Appends the postings of the statement's row (one segment's of a token)
// to `postings`; false when they are not of their form.
bool readPostings(const SqlStatement& row, LibraryIndex::Postings& postings)
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row.get(), 0));
    bool counted = true;
    const bool read = SegmentPostings::read(QByteArrayView(bytes, sqlite3_column_bytes(row.get(), 0)),
        [&](const SegmentPostings::Posting& posting) {
            postings.documents.push_back(posting.document);
            postings.titleCounts.push_back(posting.titleCount);
            postings.firstCount.push_back(postings.counts.size());
            counted = appendCounts(posting.counts.data(), posting.counts.size(), postings.counts);
            return counted;
        });
    return read && counted;
}

} // namespace

std::optional<std::vector<LibraryIndex::Document>> IndexDocumentReads::documents()
{
    sqlite3* db = m_connection.db();
    if (!db)
        return std::nullopt;
    std::vector<LibraryIndex::Document> documents;
    const SqlStatement rows(db, "SELECT key, item, title, passages FROM documents");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW) {
        auto passages = decodePassages(rows.blob(3));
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

std::optional<LibraryIndex::Postings> IndexDocumentReads::postingsOf(const QString& token)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return std::nullopt;
    LibraryIndex::Postings postings;
    const SqlStatement term(db, "SELECT id FROM terms WHERE text = ?1");
    const SqlStatement seek(db, "SELECT key FROM postings WHERE key >= ?1 LIMIT 1");
    const SqlStatement row(db, "SELECT postings FROM postings WHERE key = ?1");
    if (!term.isValid() || !seek.isValid() || !row.isValid())
        return std::nullopt;
    term.bind(1, token.toUtf8());
    const int found = term.step();
    if (found != SQLITE_ROW && found != SQLITE_DONE)
        return std::nullopt;
    // A token the index does not know is held nowhere.
    const qint64 number = found == SQLITE_ROW ? term.integer(0) : -1;
    bool readable = true;
    const bool walked = number < 0
        || SegmentRowKeys::postings.eachSegmentRow(seek.get(), quint64(number), [&](qint64 key) {
               row.bind(1, key);
               readable = row.step() == SQLITE_ROW && readPostings(row, postings);
               row.reset();
               return readable;
           });
    if (!walked || !readable)
        return std::nullopt;
    postings.firstCount.push_back(postings.counts.size());
    return postings;
}

std::optional<QStringList> IndexDocumentReads::tokensStartingWith(const QString& prefix, qsizetype limit)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return std::nullopt;
    // The terms' unique index in order of their UTF-8 bytes: every text that
    // begins with the prefix sorts from it up to it followed by the highest
    // character.
    const SqlStatement rows(db, "SELECT text FROM terms WHERE text >= ?1 AND text < ?2 ORDER BY text LIMIT ?3");
    const QByteArray from = prefix.toUtf8();
    rows.bind(1, from);
    rows.bind(2, from + QByteArrayLiteral("\xF4\x8F\xBF\xBF"));
    rows.bind(3, qint64(limit < 0 ? -1 : limit));
    QStringList tokens;
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW)
        tokens.append(rows.text(0));
    if (step != SQLITE_DONE)
        return std::nullopt;
    return tokens;
}

std::optional<QHash<QUuid, qint64>> IndexDocumentReads::documentKeysByItem(
    const std::function<QByteArray(const QUuid& item)>& ownFile)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return std::nullopt;
    QHash<QUuid, qint64> keys;
    const SqlStatement rows(db, "SELECT d.key, d.item, r.path FROM documents d JOIN records r ON r.key = d.key");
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

std::optional<std::vector<qint64>> IndexDocumentReads::documentsHoldingRuns(const std::vector<quint64>& runs)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return std::nullopt;
    const SqlStatement seek(db, "SELECT key FROM runs WHERE key >= ?1 LIMIT 1");
    const SqlStatement row(db, "SELECT documents FROM runs WHERE key = ?1");
    if (!seek.isValid() || !row.isValid())
        return std::nullopt;
    // By segment, the documents that hold every run read so far.
    std::map<qint64, std::vector<qint64>> holding;
    std::vector<qint64> keys;
    std::vector<qint64> both;
    // The documents of the run's row in the segment; false when damaged.
    const auto documentsAt = [&](qint64 key) {
        keys.clear();
        row.bind(1, key);
        const int step = row.step();
        const auto* bytes = step == SQLITE_ROW ? static_cast<const char*>(sqlite3_column_blob(row.get(), 0)) : nullptr;
        const bool read = step == SQLITE_DONE
            || (step == SQLITE_ROW && decodeRunDocuments(QByteArrayView(bytes, sqlite3_column_bytes(row.get(), 0)), keys));
        row.reset();
        return read;
    };
    // The runs of five, which sort after those of three, first: they are
    // far rarer, so that the documents of the common runs of three are then
    // read only in the few segments left.
    for (std::size_t g = 0; g < runs.size(); ++g) {
        const quint64 run = runs[runs.size() - 1 - g];
        std::map<qint64, std::vector<qint64>> next;
        bool read = true;
        if (g == 0) {
            const bool walked = SegmentRowKeys::runs.eachSegmentRow(seek.get(), run, [&](qint64 key) {
                read = documentsAt(key);
                if (read && !keys.empty())
                    next.emplace(SegmentRowKeys::runs.segmentOf(key), keys);
                return read;
            });
            read = read && walked;
        }
        // Then only in the segments that hold every run before.
        for (auto earlier = holding.begin(); g > 0 && read && earlier != holding.end(); ++earlier) {
            const std::optional<qint64> key = SegmentRowKeys::runs.key(earlier->first, run);
            read = key && documentsAt(*key);
            both.clear();
            std::set_intersection(earlier->second.begin(), earlier->second.end(), keys.begin(), keys.end(),
                std::back_inserter(both));
            if (read && !both.empty())
                next.emplace(earlier->first, both);
        }
        if (!read)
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

} // namespace qm::library
