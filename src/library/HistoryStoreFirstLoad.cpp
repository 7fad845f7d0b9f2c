// SPDX-License-Identifier: GPL-3.0-or-later
// The store's first load: reading the folder on a thread of its own, and
// listing what it reads on the main thread without holding it.
#include "library/HistoryStore.h"

#include "base/MainThread.h"
#include "base/AtomicFile.h"
#include "core/QuillmarshLog.h"
#include "library/HistoryItemFile.h"
#include "library/PendingAggregates.h"
#include "library/internal/FolderLoad.h"
#include "library/internal/HeldRecords.h"
#include "library/internal/IndexChanges.h"
#include "library/internal/ItemOrder.h"
#include "library/internal/OrphanedTrashInfo.h"
#include "library/internal/WaitingBatch.h"
#include "library/internal/WholeList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <stop_token>
#include <utility>

#include <malloc.h>

namespace qm {

namespace {

// Removes the atomic writer's temporaries that a killed run left in the record
// folder and in the readable mirror (its root and channel folders): hidden
// files that hold whole transcripts. Only those older than this store are
// removed; a save of this run may be writing one now. Linked channel folders
// are not entered.
void sweepOrphanedTemporaries(
    const QString& directory, const QString& mirrorDirectory, std::chrono::system_clock::time_point storeStarted)
{
    QStringList folders{directory, mirrorDirectory};
    const QDir mirror(mirrorDirectory);
    for (const QString& channel : mirror.entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot))
        folders.append(mirror.filePath(channel));
    int removed = 0;
    for (const QString& folder : folders)
        removed += removeOrphanedTemporaryFilesIn(folder, storeStarted);
    if (removed > 0)
        QuillmarshLog::history.info(QStringLiteral("HistoryStore: removed %1 temporary file(s) of interrupted saves.").arg(removed));
}

// The record files the store keeps by id are those other than the item's
// own (a copy under another name, which a removal takes too): the own file
// follows from the id, and keeping its path for every item of a large
// library would cost tens of megabytes.
void keepOnlyOtherRecordFiles(QHash<QUuid, QStringList>& recordFiles, const QString& directory)
{
    const QDir folder(directory);
    for (auto file = recordFiles.begin(); file != recordFiles.end();) {
        file.value().removeAll(historyfile::filePath(folder, file.key()));
        file = file.value().isEmpty() ? recordFiles.erase(file) : std::next(file);
    }
}

// Both sweeps of what an interrupted earlier run left. No removal of this
// run has started: the first load comes first.
void sweepAtStart(const QString& directory, const QString& mirror, std::chrono::system_clock::time_point started)
{
    sweepOrphanedTemporaries(directory, mirror, started);
    if (const int removed = library::removeOrphanedTrashInfo(ResultTrash::Batch::homeTrash(), {directory, mirror}, started))
        QuillmarshLog::history.info(
            QStringLiteral("HistoryStore: removed %1 Trash info file(s) of interrupted moves.").arg(removed));
}

// Reads the folder (HistoryStore::loadItemsInBatches) on the loading thread,
// handing the list the batches `held` lets it take and holding the others;
// whether the index now holds exactly the records read. `postTaking` posts
// the main thread's take of what waits; `counted` receives the number of
// record files found; the reading ends where it is once `stop` is requested.
bool listInBatches(const QString& directory, const QString& index, qint64 bodiesKept, library::HeldRecords& held,
    const std::function<void(const std::shared_ptr<library::WaitingBatch>&)>& postTaking,
    const std::function<void(qsizetype)>& counted, const std::stop_token& stop)
{
    // A batch waits here while the main thread has not taken the one
    // before, and the next joins it: each batch costs the main thread a
    // merge into the list, and a queue of them would hold it for as long as
    // the load takes.
    auto waiting = std::make_shared<library::WaitingBatch>();
    const auto take = [&](std::vector<HistoryItem> batch, QHash<QUuid, QStringList> recordFiles, bool outlined) {
        // Sorted here: sorting a large library on the main thread would hold it.
        library::sortNewestFirst(batch);
        keepOnlyOtherRecordFiles(recordFiles, directory);
        if (!held.listsNow(batch)) {
            held.hold(std::move(batch), std::move(recordFiles), outlined);
            return;
        }
        if (waiting->join(std::move(batch), std::move(recordFiles), outlined))
            postTaking(waiting);
    };
    return library::FolderLoad::run(directory, index, HistoryStore::firstLoadBatch, take, bodiesKept, nullptr, true,
        counted, [&stop] { return stop.stop_requested(); });
}

} // namespace

void HistoryStore::startFirstLoad()
{
    m_isLoading = true;
    QPointer<HistoryStore> self(this);
    m_firstLoad = std::jthread([self, directory = m_directory, mirror = m_mirrorDirectory,
                                index = m_dependencies.indexFile, started = fileStampNow(),
                                bodiesKept = m_dependencies.bodiesKept.value_or(bodiesKeptBytes),
                                listedAtMost = m_dependencies.listedWhileLoading.value_or(listedWhileLoadingAtMost),
                                beforeWholeList = m_dependencies.beforeWholeList, stop = m_loadStop.token()] {
        sweepAtStart(directory, mirror, started);
        library::HeldRecords held(listedAtMost);
        const auto postTaking = [self](const std::shared_ptr<library::WaitingBatch>& waiting) {
            postToMainThread([self, waiting] {
                auto [items, files, outlined] = waiting->take();
                if (self)
                    self->takeLoadedBatch(std::move(items), std::move(files), outlined);
            });
        };
        const auto counted = [self](qsizetype count) {
            // Room for every record at once: growing a list of a hundred
            // thousand items moves all of them, and held the main thread
            // for as long each time.
            postToMainThread([self, count] {
                if (self)
                    self->m_items.reserve(self->m_items.size() + std::size_t(count));
            });
        };
        const bool indexWritten = listInBatches(directory, index, bodiesKept, held, postTaking, counted, stop);
        // The store is going, or the application quitting: nothing more is listed.
        if (stop.stop_requested())
            return;
        if (held.holdsAny()) {
            // Made here, so that the main thread only moves what it listed into its rooms.
            auto whole = std::make_shared<library::WholeList>(held.wholeList());
            if (beforeWholeList)
                beforeWholeList();
            postToMainThread([self, whole] {
                if (self)
                    self->takeWholeList(std::move(*whole));
            });
        }
        // The records read from their files were freed batch by batch, but
        // the allocator keeps what this thread freed (some 60 MiB at 10,000
        // long records): it goes back to the system before the load ends.
        // Not under AddressSanitizer, whose allocator replaces the C
        // library's: glibc's trim then walks an arena that was never set up.
#if !defined(__SANITIZE_ADDRESS__)
        malloc_trim(0);
#endif
        postToMainThread([self, indexWritten, pending = PendingAggregates(directory).names()] {
            if (!self)
                return;
            // Every loaded item is an outline once the load has ended, and
            // those added meanwhile are told apart until then.
            if (self->m_outlining)
                self->m_finishAfterOutlining = [self, indexWritten, pending] {
                    if (self)
                        self->finishFirstLoad(indexWritten, pending);
                };
            else
                self->finishFirstLoad(indexWritten, pending);
        });
    });
}

void HistoryStore::takeLoadedBatch(std::vector<HistoryItem> loaded, QHash<QUuid, QStringList> recordFiles, bool outlined)
{
    for (auto file = recordFiles.begin(); file != recordFiles.end(); ++file)
        m_recordFiles[file.key()].append(file.value());
    // The records of this batch read before the library grew past what the
    // list holds came with their texts: they give them up as well, with
    // those listed before, a slice per turn.
    const bool outlining = outlined
        && (!m_listsOutlines || std::any_of(loaded.begin(), loaded.end(), [](const HistoryItem& item) { return item.hasBody(); }));
    // Items added while the folder was read are newer than their files: they
    // stay, and the loaded copies of them are dropped. Both lists are in the
    // library's order, so one merge does; of equal times, the items already
    // listed come first.
    if (!m_addedWhileLoading.isEmpty())
        std::erase_if(loaded, [&](const HistoryItem& item) { return m_addedWhileLoading.contains(item.id); });
    if (!loaded.empty()) {
        library::sortNewestFirst(m_items);
        library::mergeIntoNewestFirst(m_items, std::move(loaded));
        m_outlinedUpTo = 0; // the merge moved the items
        emit itemsChanged();
    }
    if (outlining)
        outlineLoadedItems();
}

// The held records come as one list with a room for each item listed while
// loading: the listed items move into their rooms, and what the main thread
// did meanwhile (an item added, saved or outlined) stays as it did it.
void HistoryStore::takeWholeList(library::WholeList whole)
{
    for (auto file = whole.recordFiles.begin(); file != whole.recordFiles.end(); ++file)
        m_recordFiles[file.key()].append(file.value());
    m_items = whole.filledWith(std::exchange(m_items, {}), m_addedWhileLoading);
    // The store's own count of the changes hears of this one first (its
    // connection is made before any other's), so the list, which hears of
    // it after, takes these facts.
    m_itemFacts = std::move(whole.facts);
    m_itemFactsGeneration = m_itemsGeneration + 1;
    m_outlinedUpTo = 0; // the items moved
    emit itemsChanged();
    // The held records are outlines already; those listed before the
    // library grew past what the list holds give their texts up a slice a turn.
    if (whole.outlined)
        outlineLoadedItems();
}

std::optional<LibraryItemFacts> HistoryStore::takeItemFacts()
{
    std::optional<LibraryItemFacts> facts = std::exchange(m_itemFacts, std::nullopt);
    if (!facts || m_itemFactsGeneration != m_itemsGeneration || facts->size() != m_items.size())
        return std::nullopt;
    return facts;
}

// The library grew past what the list holds of the texts: the loaded records
// listed so far give theirs up. Those added or saved in this run keep them,
// since their file may not be written yet. Making an outline takes some ten
// microseconds, and a list past the limit holds thousands of texts: each
// turn of the event loop outlines at most `outlinedPerTurn` of them within
// `outlineTurnMs`, and the next turn goes on, so that the main thread is
// never held for long.
void HistoryStore::outlineLoadedItems()
{
    m_listsOutlines = true;
    if (!std::exchange(m_outlining, true))
        outlineInTheNextTurn();
}

// Not in the turn that asked: that one merged a batch into the list already.
// A timer of its own rather than a posted call, so that the timers and input
// waiting meanwhile come between two turns.
void HistoryStore::outlineInTheNextTurn()
{
    if (!m_outlineTurns.isActive())
        m_outlineTurns.start();
}

void HistoryStore::outlineSomeLoadedItems()
{
    // Within a few milliseconds as well: the outline of a long text takes
    // longer, and 512 of 300-word English transcripts had held the main
    // thread for 64 ms of CPU in one turn.
    QElapsedTimer turn;
    turn.start();
    std::vector<HistoryItem> whole;
    for (std::size_t looked = 0; m_outlinedUpTo < m_items.size() && whole.size() < outlinedPerTurn;
         ++m_outlinedUpTo, ++looked) {
        if (looked % 16 == 15 && turn.hasExpired(outlineTurnMs))
            break;
        HistoryItem& item = m_items[m_outlinedUpTo];
        if (item.hasBody() && !m_addedWhileLoading.contains(item.id) && !m_savedWhileLoading.contains(item.id))
            whole.push_back(std::exchange(item, item.outlined()));
    }
    freeOnTheReleaseWorker(std::move(whole));
    if (m_outlinedUpTo < m_items.size()) {
        outlineInTheNextTurn();
        return;
    }
    m_outlining = false;
    // The load's end waited for the last of them (see finishFirstLoad).
    if (auto finish = std::exchange(m_finishAfterOutlining, {}))
        finish();
}

// The texts and segments the list gives up when the library grows past what
// it holds are up to bodiesKeptBytes, and freeing them would hold the main
// thread for tens of milliseconds: they go on a worker of the store's own.
void HistoryStore::freeOnTheReleaseWorker(std::vector<HistoryItem> items)
{
    if (!items.empty())
        m_releaseWorker.start([items = std::move(items)] {});
}

void HistoryStore::finishFirstLoad(bool indexWritten, const QStringList& pendingAggregates)
{
    m_indexChanges->startFilling(indexWritten, m_literalCandidates, m_directory);
    // What was saved while the folder was read reaches the index now, after
    // the load's own write, as it is listed now.
    for (const HistoryItem& item : m_items) {
        if (m_savedWhileLoading.contains(item.id))
            keepInIndex(item);
    }
    m_savedWhileLoading.clear();
    m_addedWhileLoading.clear();
    m_isLoading = false;
    emit isLoadingChanged();

    // Before any removal of this run, on the same worker.
    mendPendingAggregates(pendingAggregates);
    refreshStaleReadableCopies();
    pruneOldResults();
    if (m_pendingPurgeDictations) {
        m_pendingPurgeDictations = false;
        purgeDictations(true);
    }
}

std::vector<HistoryItem> HistoryStore::loadItems(const QString& directory, QHash<QUuid, QStringList>* recordFiles)
{
    return loadItems(directory, recordFiles, QStringLiteral("-"));
}

std::vector<HistoryItem> HistoryStore::loadItems(
    const QString& directory, QHash<QUuid, QStringList>* recordFiles, const QString& indexFile)
{
    std::vector<HistoryItem> items;
    loadItemsInBatches(directory, indexFile, std::numeric_limits<qsizetype>::max(),
        [&](std::vector<HistoryItem> batch, QHash<QUuid, QStringList> files, bool) {
            items.insert(items.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
            if (!recordFiles)
                return;
            for (auto file = files.begin(); file != files.end(); ++file)
                (*recordFiles)[file.key()].append(file.value());
        });
    return items;
}

bool HistoryStore::loadItemsInBatches(const QString& directory, const QString& indexFile, qsizetype parsedPerBatch,
    const std::function<void(std::vector<HistoryItem> items, QHash<QUuid, QStringList> recordFiles, bool outlined)>& take,
    qint64 bodiesKept, qint64* bodiesHeldAtMost, bool newestFirst, const std::function<void(qsizetype count)>& counted)
{
    return library::FolderLoad::run(
        directory, indexFile, parsedPerBatch, take, bodiesKept, bodiesHeldAtMost, newestFirst, counted);
}

} // namespace qm
