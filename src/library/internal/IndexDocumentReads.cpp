// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexDocumentReads.h"

#include "library/internal/IndexConnection.h"
#include "library/internal/RunDocuments.h"
#include "library/internal/SegmentPostings.h"
#include "library/internal/SqlStatement.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace qm::library {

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
    const SqlStatement rows(db, "SELECT p.postings FROM terms t JOIN postings p ON p.term = t.id WHERE t.text = ?1");
    rows.bind(1, token.toUtf8());
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows.get(), 0));
        bool counted = true;
        const bool read = SegmentPostings::read(QByteArrayView(bytes, sqlite3_column_bytes(rows.get(), 0)),
            [&](const SegmentPostings::Posting& posting) {
                postings.documents.push_back(posting.document);
                postings.titleCounts.push_back(posting.titleCount);
                postings.firstCount.push_back(postings.counts.size());
                counted = appendCounts(posting.counts.data(), posting.counts.size(), postings.counts);
                return counted;
            });
        if (!read || !counted)
            return std::nullopt;
    }
    if (step != SQLITE_DONE)
        return std::nullopt;
    postings.firstCount.push_back(postings.counts.size());
    return postings;
}

std::optional<QStringList> IndexDocumentReads::tokensStartingWith(const QString& prefix)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return std::nullopt;
    // The terms' unique index in order of their UTF-8 bytes: every text that
    // begins with the prefix sorts from it up to it followed by the highest
    // character.
    const SqlStatement rows(db, "SELECT text FROM terms WHERE text >= ?1 AND text < ?2");
    const QByteArray from = prefix.toUtf8();
    rows.bind(1, from);
    rows.bind(2, from + QByteArrayLiteral("\xF4\x8F\xBF\xBF"));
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
    const SqlStatement rows(db, "SELECT d.key, d.item, i.path FROM documents d JOIN items i ON i.key = d.key");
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
    const SqlStatement rows(db, "SELECT segment, documents FROM runs WHERE run = ?1");
    if (!rows.isValid())
        return std::nullopt;
    // By segment, the documents that hold every run read so far.
    std::map<qint64, std::vector<qint64>> holding;
    std::vector<qint64> keys;
    std::vector<qint64> both;
    // The runs of five, which sort after those of three, first: they are
    // far rarer, so that the documents of the common runs of three are then
    // read only in the few segments left.
    for (std::size_t g = 0; g < runs.size(); ++g) {
        std::map<qint64, std::vector<qint64>> next;
        rows.bind(1, qint64(runs[runs.size() - 1 - g]));
        int step = SQLITE_ERROR;
        while ((step = rows.step()) == SQLITE_ROW) {
            const qint64 segment = rows.integer(0);
            const auto earlier = holding.find(segment);
            if (g > 0 && earlier == holding.end())
                continue; // a segment that lacks an earlier run
            keys.clear();
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows.get(), 1));
            if (!decodeRunDocuments(QByteArrayView(bytes, sqlite3_column_bytes(rows.get(), 1)), keys))
                step = SQLITE_CORRUPT;
            if (step != SQLITE_ROW)
                break;
            if (g == 0) {
                next.emplace(segment, keys);
                continue;
            }
            both.clear();
            std::set_intersection(earlier->second.begin(), earlier->second.end(), keys.begin(), keys.end(),
                std::back_inserter(both));
            if (!both.empty())
                next.emplace(segment, both);
        }
        rows.reset();
        if (step != SQLITE_DONE)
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
