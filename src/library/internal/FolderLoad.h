// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/LibraryIndex.h"
#include "library/internal/BuiltSegment.h"
#include "library/internal/FileStampPrefetch.h"
#include "library/internal/LetGoQueue.h"
#include "library/internal/PreparedRecord.h"
#include "library/internal/TermNumbers.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <future>
#include <optional>
#include <vector>

namespace qm::library {

class RecordReadAhead;

// One load of the library's record folder (HistoryStore::loadItemsInBatches):
// the records the index holds unchanged come from it, the others are read
// from their files and kept in it, and the items go to the caller in batches.
// Runs on the thread that calls run().
class FolderLoad {
public:
    using Take = std::function<void(std::vector<HistoryItem> items, QHash<QUuid, QStringList> recordFiles, bool outlined)>;

    // As HistoryStore::loadItemsInBatches says. `stopped`, when given, is
    // asked before each record: once it says so the load ends where it is
    // and returns false, handing nothing more over. What it wrote to the
    // index stays whole (the rows of each segment's records are a
    // transaction of their own, and a record whose postings were not
    // written yet gets them at the next start); the next start reads the
    // rest from the files.
    static bool run(const QString& directory, const QString& indexFile, qsizetype parsedPerBatch, const Take& take,
        qint64 bodiesKept, qint64* bodiesHeldAtMost, bool newestFirst, const std::function<void(qsizetype count)>& counted,
        const std::function<bool()>& stopped = {});
    // The record at `path`, normalised; none (logged by name, never
    // contents) when it cannot be read. Any thread.
    static std::optional<HistoryItem> readRecord(const QString& path);

private:
    FolderLoad(const QString& directory, qsizetype parsedPerBatch, const Take& take, qint64 bodiesKept,
        bool newestFirst);
    void openIndex(const QString& indexFile);
    std::optional<LibraryIndex::FileStamp> stampFor(const QString& path);
    void takeFromIndex();
    void handOverFromIndex();
    void readFiles(const QString& indexFile);
    void listRead(RecordReadAhead* reading);
    void handOver(qsizetype end);
    void writeSegment();
    void writePostings(std::vector<PreparedRecord> records);
    void writeBuilt();
    bool forgetGone();
    void letGo(std::optional<HistoryItem>& item);
    void letGoOfRows(PreparedRecord& record);
    void releaseLetGo();

    // Never changed once listed: the stamps' threads read it meanwhile.
    const QStringList m_paths;
    const qsizetype m_parsedPerBatch;
    const Take& m_take;
    const qint64 m_bodiesKept;
    const bool m_newestFirst;

    std::vector<std::optional<HistoryItem>> m_listed;
    std::optional<LibraryIndex> m_index;
    // Each listed file's stamp, taken ahead on threads of their own, or at
    // once when the index or the load comes to it first: the newest items
    // need not wait for every file to be examined.
    std::optional<FileStampPrefetch> m_prefetch;
    QHash<QString, qsizetype> m_position;
    // The rows of the index whose file is no longer listed, and all the rows
    // walked: when none is gone, no file is to be forgotten at the end.
    qsizetype m_rowsWalked = 0;
    qsizetype m_rowsGone = 0;
    std::vector<bool> m_walked;
    // The records read from their files that the index had no row for.
    qsizetype m_rowsAdded = 0;
    // The records the index handed over (newestFirst: already handed over).
    std::vector<bool> m_fromIndex;
    qint64 m_bodies = 0;
    bool m_outlined = false;
    std::vector<HistoryItem> m_batch;
    QHash<QUuid, QStringList> m_batchFiles;
    std::vector<qsizetype> m_batchPositions;

    // Whether the index still takes what is read (a failed write removed it).
    bool m_written = false;
    // The records read from their files, with what the index keeps of them
    // made as they were read, until they fill a segment: then their rows are
    // written, and their cut passages and tokens go to the segment's
    // postings, built while the next is read.
    std::vector<PreparedRecord> m_changed;
    qsizetype m_changedCharacters = 0; // of their texts
    // The numbers of the tokens, given out on the reading threads.
    std::optional<TermNumbers> m_numbers;
    // What the load lets go of that the reading threads made (the records'
    // texts, their rows' bytes), freed on a thread of its own (LetGoQueue).
    struct LetGo {
        std::vector<HistoryItem> items;
        std::vector<QByteArray> bytes;
    };
    LetGo m_letGo;
    // Declared before the segment being built, which hands it what it lets
    // go of, so that it outlives that.
    LetGoQueue m_release;
    // A segment's postings and runs are built on a thread of their own while
    // this one reads on and writes records; it writes the segment once the
    // next is due, or at the end.
    std::future<BuiltSegment> m_building;
    qsizetype m_parsedInBatch = 0;
    qsizetype m_batchFirst = 0;
    qint64 m_heldAtMost = 0;
    bool m_measureHeld = false;
    std::function<bool()> m_stopped;
    bool m_stoppedEarly = false;
};

} // namespace qm::library
