// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexSegmentWriter.h"

#include "library/internal/BuiltSegment.h"
#include "library/internal/CutItem.h"
#include "library/internal/CutRelease.h"
#include "library/internal/IndexConnection.h"
#include "library/internal/IndexTerms.h"
#include "library/internal/PreparedRecord.h"
#include "library/internal/SegmentBuilder.h"
#include "library/internal/SegmentRowKeys.h"
#include "library/internal/SegmentRuns.h"
#include "library/internal/SpreadOverThreads.h"
#include "library/internal/SqlStatement.h"

#include <algorithm>
#include <deque>
#include <future>
#include <limits>
#include <thread>

namespace qm::library {

namespace {

// How many threads cut items at once: as many as decode them on reading.
std::size_t cuttingThreads()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

// Cuts, counts and folds the items of a batch on `threads` threads: it is
// most of the work of keeping a new record.
std::vector<CutItem> passagesOf(const std::vector<const HistoryItem*>& items, std::size_t first, std::size_t count,
    const QHash<QString, qint64>& knownTerms, std::size_t threads)
{
    std::vector<CutItem> cut(count);
    spreadOverThreads(count, threads, [&](std::size_t i) { cut[i] = cutItem(*items[first + i], knownTerms); });
    return cut;
}

// The rows of one segment (BuiltSegment), written in the order of their
// tables' keys, so that the rows are appended.
class SegmentRows {
public:
    explicit SegmentRows(sqlite3* db)
        : m_document(db, "INSERT INTO documents(key, item, title, passages, segment) VALUES(?1, ?2, ?3, ?4, ?5)")
        , m_termsRow(db, "INSERT INTO document_terms(document, terms) VALUES(?1, ?2)")
        , m_posting(db, "INSERT INTO postings(key, postings) VALUES(?1, ?2)")
        , m_run(db, "INSERT INTO runs(key, documents) VALUES(?1, ?2)")
    {
    }
    bool isValid() const
    {
        return m_document.isValid() && m_termsRow.isValid() && m_posting.isValid() && m_run.isValid();
    }

    // False when a row cannot be written.
    bool write(qint64 segment, const BuiltSegment& built) const
    {
        for (const BuiltSegment::Document& document : built.documents) {
            m_document.bind(1, document.key);
            m_document.bindBlobInPlace(2, document.id);
            m_document.bindInPlace(3, document.title);
            m_document.bindBlobInPlace(4, document.passages);
            m_document.bind(5, segment);
            m_termsRow.bind(1, document.key);
            m_termsRow.bindBlobInPlace(2, document.terms);
            const bool documented = m_document.step() == SQLITE_DONE && m_termsRow.step() == SQLITE_DONE;
            m_document.reset();
            m_termsRow.reset();
            if (!documented)
                return false;
        }
        for (const auto& [term, postings] : built.postings) {
            if (term < 0 || !writeRow(m_posting, SegmentRowKeys::postings.key(segment, quint64(term)), postings))
                return false;
        }
        for (const auto& [run, documents] : built.runs) {
            if (!writeRow(m_run, SegmentRowKeys::runs.key(segment, run), documents))
                return false;
        }
        return true;
    }

private:
    // False when the key does not fit (the segments or tokens outgrew
    // their bits, which a write again from nothing mends) or the row
    // cannot be written. The bytes are the built segment's, which outlives
    // the statements.
    static bool writeRow(const SqlStatement& insert, std::optional<qint64> key, const QByteArray& bytes)
    {
        if (!key)
            return false;
        insert.bind(1, *key);
        insert.bindBlobInPlace(2, bytes);
        const bool done = insert.step() == SQLITE_DONE;
        insert.reset();
        return done;
    }

    SqlStatement m_document;
    SqlStatement m_termsRow;
    SqlStatement m_posting;
    SqlStatement m_run;
};

// Numbers the tokens a cut did not know with `termId`; false when one
// cannot be numbered.
template <typename TermId>
bool numberTerms(CutItem& item, const TermId& termId)
{
    for (CutTerm& term : item.terms) {
        if (term.id >= 0)
            continue;
        const std::optional<qint64> number = termId(term.text);
        if (!number)
            return false;
        term.id = *number;
    }
    return true;
}

// A segment whose runs could not be told apart is not written.
void keepRuns(BuiltSegment& built, std::optional<std::vector<std::pair<quint64, QByteArray>>> runs)
{
    if (runs)
        built.runs = std::move(*runs);
    else
        built.complete = false;
}

} // namespace

BuiltSegment IndexSegmentWriter::build(std::vector<PreparedRecord>& records, qint64 termsGiven, LetGoQueue* release)
{
    // In the keys' order, which a segment's postings and runs keep.
    std::sort(records.begin(), records.end(),
        [](const PreparedRecord& a, const PreparedRecord& b) { return a.key < b.key; });
    // The runs on a thread of their own, as much work as the rest: each
    // thread reads and lets go of its own part of the cut items.
    std::future<std::optional<std::vector<std::pair<quint64, QByteArray>>>> runs = std::async(std::launch::async, [&records, release] {
        SegmentRuns segmentRuns;
        CutRelease released(release);
        for (PreparedRecord& record : records) {
            segmentRuns.add(record.key, record.cut.runs);
            CutItem done;
            done.runs = std::exchange(record.cut.runs, {});
            released.add(std::move(done));
        }
        return segmentRuns.finish();
    });
    SegmentBuilder builder(qsizetype(std::min<qint64>(termsGiven, std::numeric_limits<qsizetype>::max() / 4)));
    {
        CutRelease released(release);
        for (PreparedRecord& record : records) {
            if (!builder.add(record.key, record.path.toUtf8(), std::move(record.id), std::move(record.title), record.cut))
                break;
            CutItem done;
            done.passages = std::exchange(record.cut.passages, {});
            done.terms = std::exchange(record.cut.terms, {});
            done.counts = std::exchange(record.cut.counts, {});
            released.add(std::move(done));
        }
    }
    BuiltSegment built = builder.finish();
    keepRuns(built, runs.get());
    records.clear();
    return built;
}

bool IndexSegmentWriter::writeBuilt(const BuiltSegment& segment)
{
    // Each document's key is still its record's: a record forgotten or
    // written again since has no postings here.
    const SqlStatement keyOf(m_connection.db(), "SELECT key FROM records WHERE path = ?1");
    if (!keyOf.isValid() || !m_terms.load() || !m_terms.addNumbered(segment.terms))
        return false;
    for (const BuiltSegment::Document& document : segment.documents) {
        keyOf.bind(1, document.path);
        const bool same = keyOf.step() == SQLITE_ROW && keyOf.integer(0) == document.key;
        keyOf.reset();
        if (!same)
            return false;
    }
    return write(segment);
}

bool IndexSegmentWriter::writeItems(const std::vector<LibraryIndex::Entry>& entries)
{
    const SqlStatement keyOf(m_connection.db(), "SELECT key FROM records WHERE path = ?1");
    if (!m_terms.load() || !keyOf.isValid())
        return false;
    SegmentBuilder segment(m_terms.known().size());
    // Each document under its item's key, in the keys' order, which a
    // segment's postings and runs keep.
    std::vector<std::pair<qint64, const HistoryItem*>> byKey;
    byKey.reserve(entries.size());
    for (const LibraryIndex::Entry& entry : entries) {
        keyOf.bind(1, entry.path.toUtf8());
        const bool found = keyOf.step() == SQLITE_ROW;
        if (found)
            byKey.emplace_back(keyOf.integer(0), entry.item);
        keyOf.reset();
        if (!found)
            return false;
    }
    std::sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const HistoryItem*> items;
    items.reserve(byKey.size());
    for (const auto& [key, item] : byKey)
        items.push_back(item);
    // Batches of items are cut two at a time, each on half the threads, so
    // that the threads are never idle while the writing goes on; the first
    // is small, as the writing waits for it.
    static constexpr std::size_t batchSize = 256; // bounds the counted items held at once
    static constexpr std::size_t firstBatchSize = 32;
    const std::size_t threadsPerBatch = std::max<std::size_t>(1, cuttingThreads() / 2);
    // The tokens known when the batches are cut, looked up on the cutting
    // threads; the writing below adds the others.
    const QHash<QString, qint64> knownTerms = m_terms.known();
    // The batches cut or being cut: (first item, count, cuts).
    struct Batch {
        std::size_t first;
        std::size_t count;
        std::future<std::vector<CutItem>> cut;
    };
    std::deque<Batch> cutting;
    SegmentRuns runs;
    std::size_t nextFirst = 0;
    const auto cutAnother = [&] {
        if (nextFirst >= items.size())
            return;
        const std::size_t count = std::min(nextFirst == 0 ? firstBatchSize : batchSize, items.size() - nextFirst);
        cutting.push_back({nextFirst, count,
            std::async(std::launch::async, [&items, &knownTerms, first = nextFirst, count, threadsPerBatch] {
                return passagesOf(items, first, count, knownTerms, threadsPerBatch);
            })});
        nextFirst += count;
    };
    cutAnother();
    cutAnother();
    const auto numbered = [this](const QString& token) { return m_terms.numberOf(token); };
    // A failed write returns with cuts left: their futures, as std::async's,
    // wait for them as they go, before the items they read.
    while (!cutting.empty()) {
        const std::size_t first = cutting.front().first;
        const std::size_t count = cutting.front().count;
        std::vector<CutItem> cut = cutting.front().cut.get();
        cutting.pop_front();
        cutAnother();
        for (std::size_t i = 0; i < count; ++i) {
            const auto [key, held] = byKey[first + i];
            if (!numberTerms(cut[i], numbered)
                || !segment.add(key, {}, held->id.toRfc4122(), held->sourceName.toUtf8(), cut[i]))
                return false;
            runs.add(key, cut[i].runs);
        }
    }
    BuiltSegment built = segment.finish();
    keepRuns(built, runs.finish());
    return write(built);
}

std::optional<qint64> IndexSegmentWriter::nextSegment()
{
    // Past every segment a table names, read in this transaction: a
    // segment is never reused while a row of it is left.
    const QByteArray sql = "SELECT max(coalesce((SELECT max(key) FROM postings), 0) >> "
        + QByteArray::number(SegmentRowKeys::postings.lowBits()) + ", coalesce((SELECT max(key) FROM runs), 0) >> "
        + QByteArray::number(SegmentRowKeys::runs.lowBits()) + ", coalesce((SELECT max(segment) FROM documents), 0))";
    const SqlStatement last(m_connection.db(), sql.constData());
    if (last.step() != SQLITE_ROW)
        return std::nullopt;
    return last.integer(0) + 1;
}

// Writes a built segment as the next one; false when it is not complete or
// a row cannot be written.
bool IndexSegmentWriter::write(const BuiltSegment& built)
{
    const std::optional<qint64> segment = nextSegment();
    if (!segment || !built.complete)
        return false;
    const SegmentRows rows(m_connection.db());
    return rows.isValid() && rows.write(*segment, built);
}

} // namespace qm::library
