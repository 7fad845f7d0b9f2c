// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexForgetter.h"

#include "library/internal/FoldedGrams.h"
#include "library/internal/IndexConnection.h"
#include "library/internal/IndexTextReads.h"
#include "library/internal/ItemPassages.h"
#include "library/internal/RunDocuments.h"
#include "library/internal/SegmentPostings.h"
#include "library/internal/SegmentRowKeys.h"
#include "library/internal/SqlStatement.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace qm::library {

// Takes the documents' postings out of one segment: all of its rows when
// no other document of it is left, else the rows of the tokens they hold,
// each written again without them.
bool IndexForgetter::forgetInSegment(qint64 segment, const std::vector<qint64>& documents)
{
    sqlite3* db = m_connection.db();
    const SqlStatement left(db, "SELECT count(*) FROM documents WHERE segment = ?1");
    left.bind(1, segment);
    // A count gives one row even when it is zero, so anything but a row here is a failed read.
    if (left.step() != SQLITE_ROW)
        return false;
    // The given documents all belong to this segment, are distinct and still have their rows, so
    // the two numbers are equal exactly when no other document is left. With three documents in
    // the segment, forgetting three drops whole key ranges, while forgetting two goes on row by
    // row below.
    if (left.integer(0) <= qint64(documents.size())) {
        const SqlStatement drop(db, "DELETE FROM postings WHERE key BETWEEN ?1 AND ?2");
        const SqlStatement dropRuns(db, "DELETE FROM runs WHERE key BETWEEN ?1 AND ?2");
        // A segment's rows lie together in key order, and BETWEEN takes in both ends, so one range
        // delete for each table clears the segment without decoding a row.
        drop.bind(1, SegmentRowKeys::postings.firstOf(segment));
        drop.bind(2, SegmentRowKeys::postings.lastOf(segment));
        dropRuns.bind(1, SegmentRowKeys::runs.firstOf(segment));
        dropRuns.bind(2, SegmentRowKeys::runs.lastOf(segment));
        return drop.step() == SQLITE_DONE && dropRuns.step() == SQLITE_DONE;
    }
    if (!forgetRunsInSegment(segment, documents))
        return false;
    // Each document keeps the set of its token numbers here, so only the rows of those tokens are
    // read, not all of the segment's postings.
    const SqlStatement termsOf(db, "SELECT terms FROM document_terms WHERE document = ?1");
    std::set<qint64> terms;
    for (const qint64 document : documents) {
        termsOf.bind(1, document);
        const int step = termsOf.step();
        // A document without this row, or with one that does not decode, fails the whole call: its
        // postings could not be found, and would stay behind naming a document that is gone.
        const auto numbers = step == SQLITE_ROW ? decodeNumberSet(termsOf.blob(0)) : std::nullopt;
        termsOf.reset();
        if (!numbers)
            return false;
        // Tokens shared by several documents merge: sets of 3, 7 and 7, 9 give the rows 3, 7 and
        // 9, each rewritten once with all the documents taken out together.
        terms.insert(numbers->begin(), numbers->end());
    }
    const std::set<qint64> gone(documents.begin(), documents.end());
    const SqlStatement read(db, "SELECT postings FROM postings WHERE key = ?1");
    const SqlStatement write(db, "UPDATE postings SET postings = ?2 WHERE key = ?1");
    const SqlStatement drop(db, "DELETE FROM postings WHERE key = ?1");
    if (!read.isValid() || !write.isValid() || !drop.isValid())
        return false;
    for (const qint64 term : terms) {
        // A negative number would turn into a huge one in the cast, so it counts as damage, as
        // does a number for which no key can be made.
        const std::optional<qint64> key = term < 0 ? std::nullopt : SegmentRowKeys::postings.key(segment, quint64(term));
        if (!key)
            return false;
        read.bind(1, *key);
        const int step = read.step();
        SegmentPostings kept;
        // A row that does not exist holds nothing to take out, and is passed over below. Only a
        // failed step or a row that does not decode is an error.
        bool readable = step == SQLITE_DONE;
        if (step == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read.get(), 0));
            readable = SegmentPostings::read(QByteArrayView(bytes, sqlite3_column_bytes(read.get(), 0)),
                [&](const SegmentPostings::Posting& posting) {
                    // The other documents' postings are carried over as they were, in the row's
                    // order. A row of documents 4, 9 and 12 with 9 gone is written back with 4 and
                    // 12; a row of 9 alone ends empty and is deleted.
                    if (!gone.contains(posting.document))
                        kept.add(posting.document, posting.titleCount, posting.counts);
                    return true;
                });
        }
        // Only now, since SQLite's pointer to the blob holds no longer than until the statement is
        // reset or stepped.
        read.reset();
        if (!readable)
            return false;
        if (step == SQLITE_DONE)
            continue;
        const SqlStatement& change = kept.isEmpty() ? drop : write;
        change.bind(1, *key);
        if (!kept.isEmpty())
            change.bindBlob(2, kept.bytes());
        const bool done = change.step() == SQLITE_DONE;
        change.reset();
        if (!done)
            return false;
    }
    return true;
}

// Takes the documents out of the segment's rows of the runs their folded
// texts hold, read before the texts go; a row left without documents goes.
bool IndexForgetter::forgetRunsInSegment(qint64 segment, const std::vector<qint64>& documents)
{
    sqlite3* db = m_connection.db();
    std::vector<quint64> runs;
    const bool read = IndexTextReads(m_connection).eachFoldedText(documents, [&](qint64, QByteArrayView folded) {
        const std::vector<quint64> held = foldedRuns(folded);
        runs.insert(runs.end(), held.begin(), held.end());
        return true;
    });
    if (!read)
        return false;
    // Several texts may hold the same run. Once is enough for each, as the first visit to its row
    // takes out all the documents.
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    const SqlStatement row(db, "SELECT documents FROM runs WHERE key = ?1");
    const SqlStatement write(db, "UPDATE runs SET documents = ?2 WHERE key = ?1");
    const SqlStatement drop(db, "DELETE FROM runs WHERE key = ?1");
    if (!row.isValid() || !write.isValid() || !drop.isValid())
        return false;
    std::vector<qint64> keys;
    for (const quint64 run : runs) {
        const std::optional<qint64> key = SegmentRowKeys::runs.key(segment, run);
        if (!key)
            return false;
        row.bind(1, *key);
        const int step = row.step();
        keys.clear();
        bool readable = step == SQLITE_DONE;
        if (step == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row.get(), 0));
            readable = decodeRunDocuments(QByteArrayView(bytes, sqlite3_column_bytes(row.get(), 0)), keys);
        }
        row.reset();
        if (!readable)
            return false;
        if (step == SQLITE_DONE)
            continue;
        // Both ascend: what is left of the row's keys without the documents.
        std::vector<qint64> kept;
        kept.reserve(keys.size());
        // Keys 2, 5, 8 without documents 5, 9 leave 2, 8: a document the row does not hold changes
        // nothing.
        std::set_difference(keys.begin(), keys.end(), documents.begin(), documents.end(), std::back_inserter(kept));
        if (kept.size() == keys.size())
            continue;
        const SqlStatement& change = kept.empty() ? drop : write;
        change.bind(1, *key);
        if (!kept.empty())
            change.bindBlob(2, encodeRunDocuments(kept));
        const bool done = change.step() == SQLITE_DONE;
        change.reset();
        if (!done)
            return false;
    }
    return true;
}

// Works in two passes: first the documents, grouped by segment, then, if asked, the item and
// record rows, which the first pass still needs to find a path's document. A false return can
// leave part of the work done, so the caller's transaction has to be rolled back.
bool IndexForgetter::forgetPaths(const QStringList& paths, bool records)
{
    sqlite3* db = m_connection.db();
    const SqlStatement find(db,
        "SELECT d.key, d.segment FROM records r JOIN documents d ON d.key = r.key WHERE r.path = ?1");
    const SqlStatement undocument(db, "DELETE FROM documents WHERE key = ?1");
    const SqlStatement unterm(db, "DELETE FROM document_terms WHERE document = ?1");
    const SqlStatement unrecord(db, "DELETE FROM records WHERE path = ?1");
    // The item before its record, whose key names it.
    const SqlStatement unitem(db, "DELETE FROM items WHERE key = (SELECT key FROM records WHERE path = ?1)");
    if (!find.isValid() || !undocument.isValid() || !unterm.isValid() || !unrecord.isValid() || !unitem.isValid())
        return false;
    // The documents to forget by segment: their postings go first, while
    // the segment's documents can still be counted.
    std::map<qint64, std::vector<qint64>> bySegment;
    for (const QString& path : paths) {
        find.bind(1, path.toUtf8());
        const int step = find.step();
        // A path with no record, or whose record has no document, gives no row. That is no error:
        // it has no postings to forget, and the second pass still removes its record if there is
        // one.
        if (step == SQLITE_ROW)
            bySegment[find.integer(1)].push_back(find.integer(0));
        find.reset();
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return false;
    }
    for (auto& [segment, documents] : bySegment) {
        // Both steps matter. The set difference over a run's documents needs ascending keys, and
        // the count in forgetInSegment needs distinct ones: in a segment of documents 7 and 8, a
        // path given twice would list 7 twice, match the count of two and drop the rows of 8 as
        // well.
        std::sort(documents.begin(), documents.end());
        documents.erase(std::unique(documents.begin(), documents.end()), documents.end());
        if (!forgetInSegment(segment, documents))
            return false;
        for (const qint64 key : documents) {
            undocument.bind(1, key);
            unterm.bind(1, key);
            // Deleting a row that is not there also ends in SQLITE_DONE, so only a real failure
            // stops the loop.
            const bool done = undocument.step() == SQLITE_DONE && unterm.step() == SQLITE_DONE;
            undocument.reset();
            unterm.reset();
            if (!done)
                return false;
        }
    }
    if (!records)
        return true;
    for (const QString& path : paths) {
        unrecord.bind(1, path.toUtf8());
        unitem.bind(1, path.toUtf8());
        // The left side runs first. Were the record deleted before, the subquery would find no key
        // and the item would stay, with no error to show it.
        const bool done = unitem.step() == SQLITE_DONE && unrecord.step() == SQLITE_DONE;
        unrecord.reset();
        unitem.reset();
        if (!done)
            return false;
    }
    return true;
}

} // namespace qm::library
