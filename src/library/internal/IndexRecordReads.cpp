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
    // A batch is decoded while the next one is read: the rows come from
    // pages all over the table, and waiting for them and decoding them took
    // turns. The first batch is handed over at once, for the first screen.
    std::vector<std::pair<QString, QByteArray>> batch;
    std::vector<qint64> batchCreated;
    std::vector<std::pair<QString, QByteArray>> decoding; // read only while `decoded` is pending
    std::vector<qint64> decodingCreated;
    std::future<std::vector<std::optional<HistoryItem>>> decoded;
    // Where the decoded items go: to `take` a batch at a time, or, for the
    // outlines after the first batch, into `later`, handed over once sorted.
    bool collecting = false;
    std::vector<std::tuple<qint64, QString, HistoryItem>> later;
    const auto handOverDecoded = [&] {
        if (!decoded.valid())
            return;
        std::vector<std::optional<HistoryItem>> items = decoded.get();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i])
                continue;
            if (collecting)
                later.emplace_back(decodingCreated[i], std::move(decoding[i].first), std::move(*items[i]));
            else
                take(decoding[i].first, std::move(*items[i]));
        }
        decoding.clear();
        decodingCreated.clear();
        if (!collecting && batchEnded)
            batchEnded();
    };
    const auto endBatch = [&](bool handOverNow) {
        handOverDecoded();
        decoding = std::exchange(batch, {});
        decodingCreated = std::exchange(batchCreated, {});
        batch.reserve(batchSize);
        decoded = std::async(std::launch::async, [&decoding] { return decodeBatch(decoding); });
        if (handOverNow)
            handOverDecoded();
    };
    // Reads the current rows into batches; with `firstOnly`, stops after the
    // first batch and gives the time every later row is older than.
    std::optional<qint64> olderThan;
    const auto read = [&](const SqlStatement& rows, bool firstOnly) {
        std::size_t batchLimit = collecting ? batchSize : firstBatchSize;
        qint64 lastCreated = std::numeric_limits<qint64>::min();
        int step = SQLITE_ERROR;
        while ((step = rows.step()) == SQLITE_ROW) {
            const qint64 created = rows.integer(7);
            if (batch.size() >= batchLimit && created != lastCreated) {
                if (firstOnly) {
                    olderThan = lastCreated;
                    break;
                }
                endBatch(!collecting && batchLimit == firstBatchSize);
                batchLimit = batchSize;
            }
            lastCreated = created;
            QString path = rows.text(0);
            const std::optional<LibraryIndex::FileStamp> stamp = currentStamp(path);
            if (!stamp || *stamp != stampOfRow(rows))
                continue;
            batch.emplace_back(std::move(path), rows.blob(6));
            batchCreated.push_back(created);
        }
        endBatch(true);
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
        collecting = true;
        step = read(rest, false);
        std::vector<std::size_t> order(later.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return std::get<0>(later[a]) > std::get<0>(later[b]); });
        std::size_t inBatch = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            auto& [created, path, item] = later[order[i]];
            take(path, std::move(item));
            const bool timeEnds = i + 1 == order.size() || std::get<0>(later[order[i + 1]]) != created;
            if (++inBatch >= batchSize && timeEnds) {
                inBatch = 0;
                if (batchEnded)
                    batchEnded();
            }
        }
        if (inBatch > 0 && batchEnded)
            batchEnded();
        later.clear();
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
