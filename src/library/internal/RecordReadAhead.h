// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/LibraryIndex.h"
#include "library/internal/PreparedRecord.h"

#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qm::library {

// The records of a folder's files, read and parsed on a few threads of their
// own a bounded stretch ahead of the load, which takes them one after another
// in the listing's order. Reading and parsing a hundred thousand small files
// one after another was most of a start without an index; the load itself
// then only lists them and keeps them in the index. Taken from one thread.
class RecordReadAhead {
public:
    // One file's record, none when it could not be read; with a preparer,
    // what the index keeps of it when the file's stamp was the same before
    // and after it was read (a file changed meanwhile is listed but not kept
    // in the index).
    struct Read {
        std::optional<HistoryItem> item;
        std::optional<PreparedRecord> prepared;
    };
    using Reader = std::function<std::optional<HistoryItem>(const QString& path)>;
    using Preparer = std::function<PreparedRecord(
        const QString& path, const LibraryIndex::FileStamp& stamp, const HistoryItem& item)>;

    // Reads every path whose `wanted` is true with `read` and, unless it is
    // empty, prepares it with `prepare`; the threads call both at once. At
    // most `ahead` positions past the one last taken, and no further while
    // the records read and not yet taken hold `aheadCharacters` of text.
    RecordReadAhead(QStringList paths, std::vector<bool> wanted, Reader read, Preparer prepare, std::size_t threads,
        std::size_t ahead, qsizetype aheadCharacters);
    // Stops the threads where they are and waits for them.
    ~RecordReadAhead();
    RecordReadAhead(const RecordReadAhead&) = delete;
    RecordReadAhead& operator=(const RecordReadAhead&) = delete;

    // The record at `position`, a wanted one not taken before; waits for it.
    Read take(qsizetype position);

private:
    void readAll();
    std::optional<std::size_t> claimNext();

    const QStringList m_paths; // read only: the threads share it
    const std::vector<bool> m_wanted;
    const Reader m_read;
    const Preparer m_prepare;
    const std::size_t m_ahead;
    const qsizetype m_aheadCharacters;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::optional<Read>> m_reads; // guarded by m_mutex
    std::size_t m_next = 0;                   // the next position to claim
    std::size_t m_taken = 0;                  // the position the load waits for or took last
    qsizetype m_heldCharacters = 0;           // of the records read and not yet taken
    bool m_stopping = false;
    std::vector<std::jthread> m_threads;
};

} // namespace qm::library
