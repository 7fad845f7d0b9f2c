// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexRecordReads.h"

#include "core/QuillmarshLog.h"
#include "library/internal/IndexConnection.h"
#include "library/internal/ItemBlob.h"
#include "library/internal/SpreadOverThreads.h"
#include "library/internal/SqlStatement.h"

#include <algorithm>
#include <future>
#include <limits>
#include <thread>
#include <tuple>

namespace qm::library {

namespace {

// The stamp in columns 1 to 5 of a row of the records table.
LibraryIndex::FileStamp stampOfRow(const SqlStatement& row)
{
    return {row.integer(1), row.integer(2), row.integer(3), quint64(row.integer(4)), quint64(row.integer(5))};
}

// Decodes the blobs of a batch on a few threads: decoding, not reading, is
// most of a start's work. The items come in the batch's order.
std::vector<std::optional<HistoryItem>> decodeBatch(const std::vector<std::pair<QString, QByteArray>>& batch)
{
    const std::size_t count = batch.size();
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::optional<HistoryItem>> decoded(count);
    spreadOverThreads(count, threads, [&](std::size_t i) { decoded[i] = decodeItemBlob(batch[i].second); });
    return decoded;
}

// The rows read so far in batches: a batch is decoded while the next one is
// read (the rows come from pages all over the table, and waiting for them
// and decoding them took turns). The decoded items go to `take` a batch at a
// time or, once collecting, are kept to be handed over sorted.
class DecodedBatches {
public:
    using Take = std::function<void(const QString&, HistoryItem)>;

    DecodedBatches(const Take& take, const std::function<void()>& batchEnded, std::size_t batchSize)
        : m_take(take)
        , m_batchEnded(batchEnded)
        , m_batchSize(batchSize)
    {
    }

    std::size_t size() const { return m_batch.size(); }
    bool collecting() const { return m_collecting; }
    void collect() { m_collecting = true; }

    void add(QString path, QByteArray blob, qint64 created)
    {
        m_batch.emplace_back(std::move(path), std::move(blob));
        m_batchCreated.push_back(created);
    }

    // Starts decoding the batch read, after handing over the one before;
    // with `handOverNow`, waits for it and hands it over too.
    void endBatch(bool handOverNow)
    {
        handOverDecoded();
        m_decoding = std::exchange(m_batch, {});
        m_decodingCreated = std::exchange(m_batchCreated, {});
        m_batch.reserve(m_batchSize);
        m_decoded = std::async(std::launch::async, [this] { return decodeBatch(m_decoding); });
        if (handOverNow)
            handOverDecoded();
    }

    // The collected items, newest first (those of equal time in the order
    // read), with a batch ended after every `m_batchSize` where a time ends.
    void handOverCollected()
    {
        std::vector<std::size_t> order(m_later.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return std::get<0>(m_later[a]) > std::get<0>(m_later[b]); });
        std::size_t inBatch = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            auto& [created, path, item] = m_later[order[i]];
            m_take(path, std::move(item));
            const bool timeEnds = i + 1 == order.size() || std::get<0>(m_later[order[i + 1]]) != created;
            if (++inBatch >= m_batchSize && timeEnds) {
                inBatch = 0;
                if (m_batchEnded)
                    m_batchEnded();
            }
        }
        if (inBatch > 0 && m_batchEnded)
            m_batchEnded();
        m_later.clear();
    }

private:
    void handOverDecoded()
    {
        if (!m_decoded.valid())
            return;
        std::vector<std::optional<HistoryItem>> items = m_decoded.get();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i])
                continue;
            if (m_collecting)
                m_later.emplace_back(m_decodingCreated[i], std::move(m_decoding[i].first), std::move(*items[i]));
            else
                m_take(m_decoding[i].first, std::move(*items[i]));
        }
        m_decoding.clear();
        m_decodingCreated.clear();
        if (!m_collecting && m_batchEnded)
            m_batchEnded();
    }

    const Take& m_take;
    const std::function<void()>& m_batchEnded;
    const std::size_t m_batchSize;
    bool m_collecting = false;
    std::vector<std::pair<QString, QByteArray>> m_batch;
    std::vector<qint64> m_batchCreated;
    std::vector<std::pair<QString, QByteArray>> m_decoding; // read only while `m_decoded` is pending
    std::vector<qint64> m_decodingCreated;
    // Where the items decoded while collecting go, with their times.
    std::vector<std::tuple<qint64, QString, HistoryItem>> m_later;
    // Last, so that it goes first: its thread reads `m_decoding`.
    std::future<std::vector<std::optional<HistoryItem>>> m_decoded;
};

} // namespace

std::optional<qint64> IndexRecordReads::keptBodyBytes()
{
    sqlite3* db = m_connection.db();
    if (!db)
        return std::nullopt;
    const SqlStatement sum(db, "SELECT coalesce(sum(body), 0) FROM records");
    if (sum.step() != SQLITE_ROW)
        return std::nullopt;
    return sum.integer(0);
}

void IndexRecordReads::takeCurrent(
    const std::function<std::optional<LibraryIndex::FileStamp>(const QString& path)>& currentStamp,
    const std::function<void(const QString&, HistoryItem)>& take, LibraryIndex::Content content,
    const std::function<void()>& batchEnded)
{
    sqlite3* db = m_connection.db();
    if (!db)
        return;
    // Bounds the blobs held at once. The first batch is small, for the first
    // screen; the later ones larger, since each starts the decoding threads.
    constexpr std::size_t firstBatchSize = 128;
    constexpr std::size_t batchSize = 1024;
    const bool outlines = content == LibraryIndex::Content::outlines;
    // Newest first; items of equal time never straddle two batches.
    const SqlStatement newest(db, outlines
            ? "SELECT path, size, modified, changed, inode, device, outline, created FROM records"
              " ORDER BY created DESC"
            : "SELECT r.path, r.size, r.modified, r.changed, r.inode, r.device, i.item, r.created FROM records r"
              " JOIN items i ON i.key = r.key ORDER BY r.created DESC");
    DecodedBatches batches(take, batchEnded, batchSize);
    // Reads the current rows into batches; with `firstOnly`, stops after the
    // first batch and gives the time every later row is older than.
    std::optional<qint64> olderThan;
    const auto read = [&](const SqlStatement& rows, bool firstOnly) {
        std::size_t batchLimit = batches.collecting() ? batchSize : firstBatchSize;
        qint64 lastCreated = std::numeric_limits<qint64>::min();
        int step = SQLITE_ERROR;
        while ((step = rows.step()) == SQLITE_ROW) {
            const qint64 created = rows.integer(7);
            if (batches.size() >= batchLimit && created != lastCreated) {
                if (firstOnly) {
                    olderThan = lastCreated;
                    break;
                }
                batches.endBatch(!batches.collecting() && batchLimit == firstBatchSize);
                batchLimit = batchSize;
            }
            lastCreated = created;
            QString path = rows.text(0);
            const std::optional<LibraryIndex::FileStamp> stamp = currentStamp(path);
            if (!stamp || *stamp != stampOfRow(rows))
                continue;
            batches.add(std::move(path), rows.blob(6), created);
        }
        batches.endBatch(true);
        return olderThan ? SQLITE_DONE : step;
    };
    int step = read(newest, outlines);
    // The outlines after the first batch are read in the table's order and
    // sorted here: walked through the index by time, every row was a read
    // of its own page (of tens of KiB, for a row of 2), which was most of a large
    // library's start. Items of equal time stay in one batch.
    if (olderThan) {
        const SqlStatement rest(db,
            "SELECT path, size, modified, changed, inode, device, outline, created FROM records NOT INDEXED"
            " WHERE created < ?1");
        rest.bind(1, *olderThan);
        batches.collect();
        step = read(rest, false);
        batches.handOverCollected();
    }
    if (step != SQLITE_DONE)
        QuillmarshLog::history.info(QStringLiteral("LibraryIndex: reading stopped (%1); the other records are read from their files.")
                                        .arg(QString::fromUtf8(sqlite3_errstr(step))));
}

std::optional<QHash<QString, LibraryIndex::FileStamp>> IndexRecordReads::recordStamps()
{
    sqlite3* db = m_connection.db();
    if (!db)
        return std::nullopt;
    QHash<QString, LibraryIndex::FileStamp> stamps;
    const SqlStatement rows(db, "SELECT path, size, modified, changed, inode, device FROM records");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW)
        stamps.insert(rows.text(0), stampOfRow(rows));
    if (step != SQLITE_DONE)
        return std::nullopt;
    return stamps;
}

int IndexRecordReads::entryCount()
{
    sqlite3* db = m_connection.db();
    if (!db)
        return 0;
    const SqlStatement count(db, "SELECT count(*) FROM records");
    return count.step() == SQLITE_ROW ? int(count.integer(0)) : 0;
}

} // namespace qm::library
