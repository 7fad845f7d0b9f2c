// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexChanges.h"

#include "library/LibraryIndex.h"
#include "library/LiteralCandidates.h"
#include "library/internal/FolderLoad.h"

#include <QFileInfo>

namespace qm::library {

IndexChanges::IndexChanges(QString file, BeforeChange beforeChange)
    : m_file(std::move(file))
    , m_beforeChange(std::move(beforeChange))
{
    m_worker.setMaxThreadCount(1); // the changes are written in the order they were handed over
}

void IndexChanges::startFilling(bool indexWritten, std::shared_ptr<LiteralCandidates> candidates, QString directory)
{
    m_indexWritten = indexWritten;
    // The load kept the records; their postings, which take far longer to
    // make, are written now on the index's worker, before any later change.
    handOver([writes = m_writes, candidates = std::move(candidates), file = m_file,
                 directory = std::move(directory)](LibraryIndex& index) {
        if (!index.addMissingPostings([&writes] { return writes->stopping.load(); }))
            return false;
        // Stopped between batches: some postings are still missing.
        if (writes->stopping)
            writes->cutShort = true;
        // The list's literal matching then finds the bits of every text at hand.
        if (!writes->stopping)
            candidates->warm(file, directory);
        return true;
    });
    if (m_indexWritten)
        m_filledAt = m_handedOver;
}

bool IndexChanges::isCurrent() const
{
    return m_indexWritten && !m_writes->failed && !m_writes->cutShort && m_writes->dropped == 0
        && m_writes->applied == m_handedOver;
}

bool IndexChanges::isBeingFilled(bool loading) const
{
    if (m_file == QLatin1String("-") || m_writes->failed)
        return false;
    // A dropped filling has ended too: the next start goes on with it.
    return loading || m_writes->applied + m_writes->dropped < m_filledAt;
}

void IndexChanges::stop()
{
    m_writes->stopping = true;
    m_worker.waitForDone();
}

void IndexChanges::waitForDone()
{
    m_worker.waitForDone();
}

bool IndexChanges::takesChanges() const
{
    return m_file != QLatin1String("-") && m_indexWritten && !m_writes->failed;
}

void IndexChanges::handOver(std::function<bool(LibraryIndex& index)> change)
{
    if (!takesChanges())
        return;
    ++m_handedOver;
    m_worker.start([writes = m_writes, file = m_file, change = std::move(change), before = m_beforeChange] {
        // As the store goes the changes still waiting are dropped, and not
        // counted as written: the next start finds their files changed or
        // gone and reads them again.
        if (writes->stopping) {
            ++writes->dropped;
            return;
        }
        if (before)
            before([&writes] { return writes->stopping.load(); });
        if (!writes->opened) {
            writes->opened = true;
            writes->index = LibraryIndex::openExisting(file, true);
            if (!writes->index) {
                LibraryIndex::discard(file, "it could not be opened for a change");
                writes->failed = true;
            }
        }
        // A failed change has removed the index already.
        if (!writes->failed && !change(*writes->index)) {
            writes->failed = true;
            writes->index.reset();
        }
        ++writes->applied;
    });
}

void IndexChanges::keep(QString path, HistoryItem item)
{
    if (!takesChanges())
        return;
    // The stamp is taken with the item, as the file holds it now. Taken when
    // the worker writes the change, it could be that of a later save renamed
    // into place meanwhile, which would vouch for this older text until that
    // save's own change came; one dropped as the store stopped, or lost to a
    // kill, never comes. Under its own stamp an older text is only ever
    // passed over, and the file read again.
    // A text that cannot be read is left out of the index rather than kept
    // empty there: searches then read the file instead of missing the item.
    std::optional<LibraryIndex::FileStamp> stamp = item.hasBody() ? LibraryIndex::stampOf(path) : std::nullopt;
    handOver([path = std::move(path), item = std::move(item), stamp](LibraryIndex& index) {
        // The postings are made from the text.
        return stamp ? index.put({path, *stamp, &item}) : index.forget({path});
    });
}

// The files are read again on the worker: they are what was put back on
// disk. A large undo is written a batch of records per transaction.
void IndexChanges::keepFiles(QStringList paths)
{
    handOver([paths = std::move(paths), writes = m_writes](LibraryIndex& index) {
        constexpr qsizetype perTransaction = 128;
        qsizetype first = 0;
        for (; first < paths.size() && !writes->stopping; first += perTransaction) {
            std::vector<HistoryItem> records;
            records.reserve(std::size_t(perTransaction));
            std::vector<LibraryIndex::Entry> entries;
            QStringList gone;
            for (const QString& path : paths.mid(first, perTransaction)) {
                const auto before = LibraryIndex::stampOf(path);
                std::optional<HistoryItem> record = before ? FolderLoad::readRecord(path) : std::nullopt;
                if (record && LibraryIndex::stampOf(path) == before) {
                    records.push_back(std::move(*record));
                    entries.push_back({path, *before, nullptr});
                } else {
                    gone.append(path);
                }
            }
            for (std::size_t i = 0; i < entries.size(); ++i)
                entries[i].item = &records[i];
            if (!index.put(entries) || !index.forget(gone))
                return false;
        }
        if (first < paths.size())
            writes->cutShort = true; // stopped before the last batch
        return true;
    });
}

// Only the files that are gone are forgotten: a record that could not be
// removed stays indexed as it stays listed.
void IndexChanges::forget(QStringList paths)
{
    handOver([paths = std::move(paths)](LibraryIndex& index) {
        QStringList gone;
        for (const QString& path : paths) {
            if (!QFileInfo::exists(path))
                gone.append(path);
        }
        return index.forget(gone);
    });
}

} // namespace qm::library
