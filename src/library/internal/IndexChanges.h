// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace qm {
class LibraryIndex;
class LiteralCandidates;
}

namespace qm::library {

// The library store's changes on their way to its persistent index: each is
// one transaction, written on a worker of its own in the order handed over.
// The first failure (a full disk, a lock held too long) removes the index,
// which the next start makes again from the record files; until then the
// search reads the texts. Handed over on the main thread.
class IndexChanges {
public:
    // Called on the worker before each change it writes, with whether the
    // store is stopping; a test holds the worker there.
    using BeforeChange = std::function<void(const std::function<bool()>& stopping)>;

    // `file`: the index ("-": none, and nothing is handed over).
    explicit IndexChanges(QString file, BeforeChange beforeChange = {});
    IndexChanges(const IndexChanges&) = delete;
    IndexChanges& operator=(const IndexChanges&) = delete;

    // The first load has ended, having written the index's records or not
    // (then no change is handed over): the postings of every record that
    // has none are written now, before any later change, and the literal
    // matching's texts are warmed once they are.
    void startFilling(bool indexWritten, std::shared_ptr<LiteralCandidates> candidates, QString directory);
    // Keeps the item the record file holds now (written by the caller, or
    // before it was handed over) under the file's stamp as it is now, or
    // forgets the file when the item came without its text or the file is
    // gone.
    void keep(QString path, HistoryItem item);
    // Keeps the files' records read again from the disk, a batch per transaction.
    void keepFiles(QStringList paths);
    // Forgets those of the files that are gone.
    void forget(QStringList paths);

    // Whether the index holds every change handed over, none failed, was
    // dropped or cut short.
    bool isCurrent() const;
    // Whether the index is still being filled: the first load is `loading`,
    // or the postings it left are being written.
    bool isBeingFilled(bool loading) const;
    // A long write stops after its batch and the changes still waiting are
    // dropped; waits for the worker.
    void stop();
    void waitForDone();

private:
    // The index as the worker writes it: opened on first use there, and
    // whether every change reached it.
    struct Writes {
        std::unique_ptr<LibraryIndex> index;
        bool opened = false;
        std::atomic<bool> failed = false;
        std::atomic<bool> stopping = false; // a long write returns between batches
        // A change cut short between its batches as the store stopped.
        std::atomic<bool> cutShort = false;
        // The changes written, and those dropped unwritten as the store
        // stopped: the index misses those, and the next start finds their
        // files' stamps other than the index's and reads them again.
        std::atomic<quint64> applied = 0;
        std::atomic<quint64> dropped = 0;
    };

    bool takesChanges() const;
    void handOver(std::function<bool(LibraryIndex& index)> change);

    const QString m_file;
    const BeforeChange m_beforeChange;
    std::shared_ptr<Writes> m_writes = std::make_shared<Writes>();
    quint64 m_handedOver = 0;
    // The number of the change that writes the first load's postings; 0: none.
    quint64 m_filledAt = 0;
    bool m_indexWritten = false;
    // Writes the changes one after another.
    QThreadPool m_worker;
};

} // namespace qm::library
