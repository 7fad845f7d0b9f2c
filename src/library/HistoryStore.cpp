// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryStore.h"
#include "library/LibraryObjects.h"

#include "base/AtomicFile.h"
#include "base/Json.h"
#include "base/MainThread.h"
#include "base/PrivateFolder.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "library/FileError.h"
#include "library/HistoryItemFile.h"
#include "library/LibraryIndex.h"
#include "library/LiteralCandidates.h"
#include "library/NullTranscriptMirror.h"
#include "library/PendingAggregates.h"
#include "library/internal/BuiltSegment.h"
#include "library/internal/FileStampPrefetch.h"
#include "library/internal/ItemOrder.h"
#include "library/internal/PreparedRecord.h"
#include "library/internal/RecordReadAhead.h"
#include "library/internal/TermNumbers.h"
#include "library/internal/WaitingBatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>
#include <filesystem>
#include <future>
#include <thread>

#include <malloc.h>

namespace qm {

namespace {

// The threads that examine the listed files ahead of the index's walk.
constexpr std::size_t stampThreads = 3;
// The threads that read, parse and cut the record files the index does not
// hold, and how far ahead of the load they go, which bounds what they hold:
// most of a segment of short records, so that they go on while the load
// writes one, and a few MiB of text of long ones, each of which holds its
// text twice and its cut beside.
constexpr std::size_t readingThreads = 4;
constexpr std::size_t recordsReadAhead = 1536;
constexpr qsizetype charactersReadAhead = 2 * 1024 * 1024;
// The load holds the cut passages and tokens of a segment until it writes
// them, beside the records read ahead: its segments of long transcripts hold
// half the text of the index's others.
constexpr qsizetype loadSegmentCharacters = LibraryIndex::segmentCharacters / 2;

// Removes a file or folder for good.
void removeForGood(const QString& path)
{
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), error);
    if (error)
        throw FileError::fromErrno(error.value(), FileError::Access::write, path);
}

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

HistoryStore::Dependencies withDefaults(HistoryStore::Dependencies dependencies)
{
    if (dependencies.directory.isEmpty())
        dependencies.directory = appDataFolder(QStringLiteral("history")) + QStringLiteral("/history");
    if (dependencies.mirrorDirectory.isEmpty())
        dependencies.mirrorDirectory = appDocumentsFolder(QStringLiteral("History")) + QStringLiteral("/History");
    if (!dependencies.removeItem)
        dependencies.removeItem = removeForGood;
    if (!dependencies.trashOperation)
        dependencies.trashOperation = ResultTrash::trashItem;
    if (!dependencies.now)
        dependencies.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!dependencies.statReader)
        dependencies.statReader = FileIdentity::systemFileStat;
    if (dependencies.indexFile.isEmpty())
        dependencies.indexFile = LibraryIndex::defaultFile();
    if (!dependencies.writeRecord)
        dependencies.writeRecord = historyfile::writeItemFile;
    return dependencies;
}


} // namespace

HistoryStore::HistoryStore(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(withDefaults(std::move(dependencies)))
    , m_directory(m_dependencies.directory)
    , m_mirrorDirectory(m_dependencies.mirrorDirectory)
    , m_mirror(std::make_shared<NullTranscriptMirror>())
{
    m_removalWorker.setMaxThreadCount(1); // removals run in the order they were asked for
    m_indexWorker.setMaxThreadCount(1);   // and so do the index's changes
    m_releaseWorker.setMaxThreadCount(1);
    // The library names what the user transcribed: only the user may enter it.
    createPrivateFolder(m_directory); // a failure shows later, as a failed save
    startFirstLoad();
}

HistoryStore::~HistoryStore()
{
    stopIndexing();
}

void HistoryStore::stopIndexing()
{
    m_indexWrites->stopping = true;
    m_indexWorker.waitForDone();
}

void HistoryStore::waitForFirstLoad()
{
    if (m_firstLoad.joinable())
        m_firstLoad.join();
}

HistoryStore& HistoryStore::shared()
{
    return LibraryObjects::process().history();
}

void HistoryStore::setMirror(std::shared_ptr<TranscriptMirror> mirror)
{
    m_mirror = mirror ? std::move(mirror) : std::make_shared<NullTranscriptMirror>();
}

void HistoryStore::startFirstLoad()
{
    m_isLoading = true;
    QPointer<HistoryStore> self(this);
    m_firstLoad = std::jthread([self, directory = m_directory, mirror = m_mirrorDirectory,
                                index = m_dependencies.indexFile, started = fileStampNow(),
                                bodiesKept = m_dependencies.bodiesKept.value_or(bodiesKeptBytes)] {
        sweepOrphanedTemporaries(directory, mirror, started);
        // A batch waits here while the main thread has not taken the one
        // before, and the next joins it: each batch costs the main thread a
        // merge into the whole list, and a queue of them would hold it for
        // as long as the load takes.
        auto waiting = std::make_shared<library::WaitingBatch>();
        const bool indexWritten = loadItemsInBatches(directory, index, firstLoadBatch,
            [&self, &waiting, &directory](std::vector<HistoryItem> batch, QHash<QUuid, QStringList> recordFiles, bool outlined) {
                // Sorted here: sorting a large library on the main thread would hold it.
                library::sortNewestFirst(batch);
                keepOnlyOtherRecordFiles(recordFiles, directory);
                if (!waiting->join(std::move(batch), std::move(recordFiles), outlined))
                    return;
                postToMainThread([self, waiting] {
                    auto [items, files, outlined] = waiting->take();
                    if (self)
                        self->takeLoadedBatch(std::move(items), std::move(files), outlined);
                });
            },
            bodiesKept, nullptr, true, [&self](qsizetype count) {
                // Room for every record at once: growing a list of a hundred
                // thousand items moves all of them, and held the main thread
                // for as long each time.
                postToMainThread([self, count] {
                    if (self)
                        self->m_items.reserve(self->m_items.size() + std::size_t(count));
                });
            });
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

// The library grew past what the list holds of the texts: the loaded records
// listed so far give theirs up. Those added or saved in this run keep them,
// since their file may not be written yet. Making an outline takes some ten
// microseconds, and a list past the limit holds thousands of texts: each
// turn of the event loop outlines `outlinedPerTurn` of them, and the next
// turn goes on, so that the main thread is never held for long.
void HistoryStore::outlineLoadedItems()
{
    m_listsOutlines = true;
    if (!std::exchange(m_outlining, true))
        outlineInTheNextTurn();
}

// Not in the turn that asked: that one merged a batch into the list already.
void HistoryStore::outlineInTheNextTurn()
{
    QPointer<HistoryStore> self(this);
    postToMainThread([self] {
        if (self)
            self->outlineSomeLoadedItems();
    });
}

void HistoryStore::outlineSomeLoadedItems()
{
    std::vector<HistoryItem> whole;
    for (; m_outlinedUpTo < m_items.size() && whole.size() < outlinedPerTurn; ++m_outlinedUpTo) {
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

HistoryItem HistoryStore::withBody(const HistoryItem& item) const
{
    if (HistoryItem kept = bodyAtHand(item); kept.hasBody())
        return kept;
    HistoryItem whole = historyfile::withBody(m_directory, item);
    if (whole.hasBody())
        keepBodyAtHand(whole);
    return whole;
}

void HistoryStore::keepBodyAtHand(const HistoryItem& item) const
{
    forgetBodyAtHand(item.id);
    m_bodiesAtHand.push_front(item);
    m_bytesAtHand += item.bodyBytes();
    // The newest one stays whatever its size: it is the one being shown.
    while (m_bodiesAtHand.size() > 1
           && (m_bodiesAtHand.size() > bodiesAtHandCount || m_bytesAtHand > bodiesAtHandBytes)) {
        m_bytesAtHand -= m_bodiesAtHand.back().bodyBytes();
        m_bodiesAtHand.pop_back();
    }
}

void HistoryStore::forgetBodyAtHand(const QUuid& id) const
{
    std::erase_if(m_bodiesAtHand, [&](const HistoryItem& kept) {
        if (kept.id != id)
            return false;
        m_bytesAtHand -= kept.bodyBytes();
        return true;
    });
}

void HistoryStore::finishFirstLoad(bool indexWritten, const QStringList& pendingAggregates)
{
    m_indexWritten = indexWritten;
    // The load kept the records; their postings, which take far longer to
    // make, are written now on the index's worker, before any later change.
    toIndex([writes = m_indexWrites, candidates = m_literalCandidates, file = m_dependencies.indexFile,
                directory = m_directory](LibraryIndex& index) {
        if (!index.addMissingPostings([&writes] { return writes->stopping.load(); }))
            return false;
        // Stopped between batches: some postings are still missing.
        if (writes->stopping)
            writes->dropped = true;
        // The list's literal matching then finds the bits of every text at hand.
        if (!writes->stopping)
            candidates->warm(file, directory);
        return true;
    });
    if (m_indexWritten)
        m_indexFilledAt = m_indexChangesHandedOver;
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

namespace {

// The record at `path`, normalised; none (logged by name, never contents) when it cannot be read.
std::optional<HistoryItem> readRecord(const QString& path)
{
    try {
        HistoryItem item = historyfile::readItemFile(path);
        item.normalizeText();
        return item;
    } catch (const std::exception& error) {
        // Unreadable records are left where they are, unlisted.
        QuillmarshLog::history.info(QStringLiteral("HistoryStore: skipped %1: %2")
                                        .arg(QFileInfo(path).fileName(), QString::fromUtf8(error.what())));
        return std::nullopt;
    }
}

} // namespace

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
    // The names alone: a file's details are examined once, as its stamp.
    QStringList found;
    for (QDirIterator entry(directory, QDir::Files | QDir::Hidden | QDir::System); entry.hasNext();) {
        QString path = entry.next();
        if (path.endsWith(QLatin1String(".json")))
            found.append(std::move(path));
    }
    // Never changed from here: the stamps' threads read it meanwhile.
    const QStringList paths = std::move(found);
    if (counted)
        counted(paths.size());
    std::vector<std::optional<HistoryItem>> listed(static_cast<std::size_t>(paths.size()));
    std::optional<LibraryIndex> index;
    if (indexFile != QLatin1String("-"))
        index.emplace(indexFile);
    // Each listed file's stamp, taken ahead on threads of their own, or at
    // once when the index or the load comes to it first: the newest items
    // need not wait for every file to be examined.
    std::optional<library::FileStampPrefetch> prefetch;
    if (index && index->isAvailable())
        prefetch.emplace(paths, stampThreads);
    QHash<QString, qsizetype> position;
    // The rows of the index whose file is no longer listed, and all the rows
    // walked: when none is gone, no file is to be forgotten at the end.
    qsizetype rowsWalked = 0;
    qsizetype rowsGone = 0;
    std::vector<bool> walked(static_cast<std::size_t>(paths.size()), false);
    const auto stampFor = [&](const QString& path) -> std::optional<LibraryIndex::FileStamp> {
        ++rowsWalked;
        const auto at = position.constFind(path);
        if (at == position.constEnd()) {
            ++rowsGone;
            return std::nullopt;
        }
        walked[static_cast<std::size_t>(*at)] = true;
        return prefetch->stampOf(*at);
    };
    // The records read from their files that the index had no row for.
    qsizetype rowsAdded = 0;
    // The records the index handed over (newestFirst: already handed over).
    std::vector<bool> fromIndex(static_cast<std::size_t>(paths.size()), false);
    qint64 bodies = 0;
    bool outlined = false;
    std::vector<HistoryItem> batch;
    QHash<QUuid, QStringList> batchFiles;
    std::vector<qsizetype> batchPositions;
    // A batch of the index's, newest first and, of equal times, in listing
    // order, as a stable sort of the listing would place them.
    const auto handOverFromIndex = [&] {
        std::vector<std::size_t> order(batch.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (batch[a].createdAt != batch[b].createdAt)
                return batch[a].createdAt > batch[b].createdAt;
            return batchPositions[a] < batchPositions[b];
        });
        std::vector<HistoryItem> ordered;
        ordered.reserve(batch.size());
        for (const std::size_t i : order)
            ordered.push_back(std::move(batch[i]));
        batch.clear();
        batchPositions.clear();
        take(std::move(ordered), std::exchange(batchFiles, {}), outlined);
    };
    if (index && index->isAvailable()) {
        for (qsizetype i = 0; i < paths.size(); ++i)
            position.insert(paths.at(i), i);
        // The outlines only when the list is not to hold the whole items.
        bodies = index->keptBodyBytes().value_or(std::numeric_limits<qint64>::max());
        outlined = bodies > bodiesKept;
        // Newest first, the first batch small: a large library shows its
        // newest items while the rest is still being read.
        qsizetype handOverAt = firstIndexBatch;
        index->takeCurrent(
            stampFor,
            [&](const QString& path, HistoryItem item) {
                const qsizetype at = position.value(path);
                fromIndex[static_cast<std::size_t>(at)] = true;
                if (newestFirst) {
                    batchFiles[item.id].append(path);
                    batch.push_back(std::move(item));
                    batchPositions.push_back(at);
                } else {
                    listed[static_cast<std::size_t>(at)] = std::move(item);
                }
            },
            outlined ? LibraryIndex::Content::outlines : LibraryIndex::Content::items,
            [&] {
                if (!newestFirst || qsizetype(batch.size()) < handOverAt)
                    return;
                handOverFromIndex();
                handOverAt = indexBatch;
            });
        if (newestFirst && !batch.empty())
            handOverFromIndex();
        if (bodies == std::numeric_limits<qint64>::max())
            bodies = 0;
    }

    // Items go out in listing order. A batch is handed over once it holds
    // `parsedPerBatch` records read from their files, so a library whose
    // index is gone fills the list while the rest is still being read; the
    // records the index held cost next to nothing and simply ride along.
    // The batch's records are then kept in the index in a transaction of
    // their own and the load lets go of them; their passages and tokens wait
    // until a segment's worth of postings is written: a library read without
    // its index never has every text in memory at once, and its index is
    // complete when the list is.
    bool written = index && index->isAvailable();
    // The batch's records read from their files, with what the index keeps
    // of them made as they were read; once their rows are written, their cut
    // passages and tokens until they fill a segment of postings.
    std::vector<library::PreparedRecord> changed;
    std::vector<library::PreparedRecord> unposted;
    qsizetype unpostedCharacters = 0;
    // A segment's postings and runs are built on a thread of their own while
    // this one reads on and writes records; it writes the segment once the
    // next is due, or at the end. Set below, once the tokens are numbered.
    std::function<qint64()> termsGiven;
    std::future<library::BuiltSegment> building;
    const auto writeBuilt = [&] {
        if (!building.valid())
            return;
        const library::BuiltSegment built = building.get();
        written = written && index->isAvailable() && index->putBuiltSegment(built);
    };
    const auto writePostings = [&] {
        writeBuilt();
        if (written) {
            building = std::async(std::launch::async, [records = std::move(unposted), given = termsGiven()]() mutable {
                return LibraryIndex::buildSegment(records, given);
            });
        }
        unposted.clear();
        unpostedCharacters = 0;
    };
    qsizetype parsedInBatch = 0;
    qsizetype batchFirst = 0;
    qint64 heldAtMost = 0;
    const auto handOver = [&](qsizetype end) {
        if (bodiesHeldAtMost) {
            qint64 held = 0;
            for (const auto& kept : listed)
                held += kept && kept->hasBody() ? kept->bodyBytes() : 0;
            heldAtMost = std::max(heldAtMost, held);
        }
        if (!batch.empty())
            take(std::exchange(batch, {}), std::exchange(batchFiles, {}), outlined);
        if (!changed.empty()) {
            // A failed write has removed the index (nothing more is written
            // to it); the load still lists every record.
            written = written && index->isAvailable() && index->putPreparedRecords(changed);
            for (library::PreparedRecord& record : changed) {
                unpostedCharacters += record.characters;
                unposted.push_back(std::move(record));
            }
            changed.clear();
        }
        if (!unposted.empty()
            && (qsizetype(unposted.size()) >= LibraryIndex::segmentItems
                || unpostedCharacters >= loadSegmentCharacters || end == paths.size()))
            writePostings();
        for (qsizetype j = batchFirst; j < end; ++j)
            listed[static_cast<std::size_t>(j)].reset();
        batchFirst = end;
        parsedInBatch = 0;
    };
    // The files the index did not hand over, read, parsed and prepared for
    // the index ahead of the load on threads of their own: the load itself
    // lists them and writes. Their tokens are numbered on those threads.
    std::vector<bool> unread(static_cast<std::size_t>(paths.size()));
    for (std::size_t i = 0; i < unread.size(); ++i)
        unread[i] = !(newestFirst && fromIndex[i]) && !listed[i];
    const auto known = written ? index->knownTerms() : std::nullopt;
    if (written && !known) {
        // New numbers could not be told from the ones it holds.
        LibraryIndex::discard(indexFile, "its tokens could not be read");
        written = false;
    }
    library::TermNumbers numbers(known.value_or(QHash<QString, qint64>()));
    termsGiven = [&numbers] { return numbers.nextNumber(); };
    library::RecordReadAhead::Preparer prepare;
    if (written) {
        prepare = [&numbers](const QString& path, const LibraryIndex::FileStamp& stamp, const HistoryItem& item) {
            return LibraryIndex::prepare(path, stamp, item, numbers);
        };
    }
    library::RecordReadAhead reading(paths, std::move(unread), readRecord, std::move(prepare), readingThreads,
        recordsReadAhead, charactersReadAhead);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (newestFirst && fromIndex[static_cast<std::size_t>(i)])
            continue; // handed over already
        auto& slot = listed[static_cast<std::size_t>(i)];
        bool parsed = false;
        if (!slot) {
            library::RecordReadAhead::Read read = reading.take(i);
            slot = std::move(read.item);
            parsed = true;
            ++parsedInBatch;
            if (slot && !outlined) {
                bodies += slot->bodyBytes();
                outlined = bodies > bodiesKept;
            }
            // Kept only when the file did not change while it was read.
            if (slot && read.prepared) {
                changed.push_back(std::move(*read.prepared));
                rowsAdded += walked[static_cast<std::size_t>(i)] ? 0 : 1;
            }
        }
        if (slot) {
            batchFiles[slot->id].append(paths.at(i));
            // A record read from its file is copied: the list shares its
            // texts, and the load lets go of its own copy once the batch is
            // handed over. One the index held is handed over as it is.
            if (outlined)
                batch.push_back(slot->outlined());
            else if (parsed)
                batch.push_back(*slot);
            else
                batch.push_back(std::move(*slot));
        }
        if (parsedInBatch >= parsedPerBatch)
            handOver(i + 1);
    }
    handOver(paths.size());
    writeBuilt();
    if (bodiesHeldAtMost)
        *bodiesHeldAtMost = heldAtMost;
    // Last, the files that are gone are forgotten; the index's rows need not
    // be compared with the listing when every one was walked and listed.
    if (!written || !index->isAvailable())
        return false;
    if (rowsGone == 0 && rowsWalked + rowsAdded > 0 && index->entryCount() == rowsWalked + rowsAdded)
        return true;
    return index->update({}, QSet<QString>(paths.begin(), paths.end()));
}

void HistoryStore::writeItemFile(const HistoryItem& item) const
{
    m_dependencies.writeRecord(m_directory, item);
}

bool HistoryStore::storedFileMatches(const HistoryItem& item) const
{
    return historyfile::storedFileMatches(m_directory, item);
}

void HistoryStore::insertAtFront(const HistoryItem& item)
{
    if (m_isLoading)
        m_addedWhileLoading.insert(item.id);
    m_items.insert(m_items.begin(), item);
    m_outlinedUpTo = 0; // the outlining looks again from the front (listNewRecord may have removed one before)
    emit itemsChanged();
}

bool HistoryStore::save(const HistoryItem& item)
{
    try {
        // A listed copy without its text takes the text of its file: a
        // change of its title or folder never empties the transcript.
        // A copy that is still an outline but holds words was edited without
        // its text at hand (its file could not be read when the editor
        // opened): taking the file's text would drop the edit unsaid.
        if (!item.hasBody() && (!item.text.isEmpty() || !item.segments.empty()))
            throw json::JsonError("the item was edited without its text");
        const HistoryItem whole = withBody(item);
        if (!whole.hasBody())
            throw json::JsonError("the item's text could not be read from its file");
        writeItemFile(whole);
        if (!item.hasBody())
            keepBodyAtHand(whole);
        else
            forgetBodyAtHand(item.id);
        if (m_isLoading)
            m_savedWhileLoading.insert(item.id);
        else
            keepInIndex(whole);
        return true;
    } catch (const std::exception& error) {
        reportFailedSave(item, QString::fromStdString(error.what()));
        return false;
    }
}

void HistoryStore::reportFailedSave(const HistoryItem& item, const QString& description)
{
    QuillmarshLog::history.error(formatPlaceholders(
        localized(QStringLiteral("HistoryStore: could not save %@: %@")), {item.sourceName, description}));
    setLastSaveError(userFacingErrorMessage(description,
        localizedVariant(QStringLiteral("Could not save this item to history."),
            QStringLiteral("Не удалось сохранить этот элемент в истории."),
            QStringLiteral("No se pudo guardar este elemento en el historial."))));
}

// Touches only what never changes after construction (the folder and the
// writer), so any thread may call it.
std::optional<QString> HistoryStore::writeNewRecord(const HistoryItem& item) const
{
    try {
        writeItemFile(item);
        return std::nullopt;
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
}

void HistoryStore::listNewRecord(const HistoryItem& item)
{
    // The record was on disk before this call, so the first load may have
    // read it and listed its copy already: the new item takes that place.
    // Listed while loading, it makes the load drop the copy it reads later.
    const auto loaded = std::find_if(
        m_items.begin(), m_items.end(), [&](const HistoryItem& listed) { return listed.id == item.id; });
    if (loaded != m_items.end())
        m_items.erase(loaded);
    forgetBodyAtHand(item.id);
    insertAtFront(item);
    if (m_isLoading)
        m_savedWhileLoading.insert(item.id);
    else
        keepInIndex(item);
}

bool HistoryStore::update(const HistoryItem& item)
{
    const auto found = std::find_if(
        m_items.begin(), m_items.end(), [&](const HistoryItem& listed) { return listed.id == item.id; });
    if (found == m_items.end())
        return false;
    HistoryItem copy = item;
    copy.normalizeText();
    if (!save(copy))
        return false;
    const bool wasOutlined = !found->hasBody();
    *found = copy;
    // A large library keeps listing it without its text, now on disk.
    if (wasOutlined && copy.hasBody()) {
        keepBodyAtHand(copy);
        *found = copy.outlined();
    }
    emit itemsChanged();
    refreshReadableCopies(withBody(copy));
    return true;
}

// The readable copies are made from the texts: the edited item's and, for
// its channel's aggregate, those of every item in its folder. A library that
// lists outlines reads those texts, and writes the copies, on the removals'
// worker, after any removal asked for before, so the main thread never waits
// for them; always there, so that the copies are written in the order of the
// edits. When one of the texts cannot be read the copies stay as they are
// (logged): an aggregate without that text would drop it from the channel.
void HistoryStore::refreshReadableCopies(const HistoryItem& item)
{
    std::vector<HistoryItem> folderItems;
    if (item.folderID) {
        for (const HistoryItem& listed : m_items) {
            if (listed.folderID != item.folderID)
                continue;
            if (listed.id == item.id)
                folderItems.push_back(item);
            else
                folderItems.push_back(m_listsOutlines ? bodyAtHand(listed) : withBody(listed));
        }
    }
    if (!m_listsOutlines) {
        m_mirror->update(item, folderItems);
        return;
    }
    m_removalWorker.start([mirror = m_mirror, directory = m_directory, item, folderItems = std::move(folderItems)]() mutable {
        for (HistoryItem& listed : folderItems) {
            listed = historyfile::withBody(directory, listed);
            if (!listed.hasBody()) {
                QuillmarshLog::history.error(
                    QStringLiteral("HistoryStore: the readable copies of %1 were left as they were: the text of %2 could not be read.")
                        .arg(historyfile::fileName(item.id), historyfile::fileName(listed.id)));
                return;
            }
        }
        mirror->update(item, folderItems);
    });
}

HistoryItem HistoryStore::bodyAtHand(const HistoryItem& item) const
{
    if (item.hasBody())
        return item;
    for (const HistoryItem& kept : m_bodiesAtHand) {
        if (kept.id != item.id)
            continue;
        HistoryItem whole = item;
        whole.outline.reset();
        whole.text = kept.text;
        whole.segments = kept.segments;
        return whole;
    }
    return item;
}

void HistoryStore::waitForReadableCopies()
{
    m_removalWorker.waitForDone();
}

bool HistoryStore::indexIsCurrent() const
{
    return m_indexWritten && !m_indexWrites->failed && !m_indexWrites->dropped
        && m_indexWrites->applied == m_indexChangesHandedOver;
}

bool HistoryStore::indexIsBeingFilled() const
{
    if (m_dependencies.indexFile == QLatin1String("-") || m_indexWrites->failed)
        return false;
    return m_isLoading || m_indexWrites->applied < m_indexFilledAt;
}

void HistoryStore::waitForIndex()
{
    m_indexWorker.waitForDone();
}

void HistoryStore::waitForReleasedTexts()
{
    m_releaseWorker.waitForDone();
}

// Each change is one transaction on the worker. The first failure (a full
// disk, a lock held too long) removes the index, which the next start makes
// again from the record files; until then the search reads the texts.
void HistoryStore::toIndex(std::function<bool(LibraryIndex& index)> change)
{
    if (m_dependencies.indexFile == QLatin1String("-") || !m_indexWritten || m_indexWrites->failed)
        return;
    ++m_indexChangesHandedOver;
    m_indexWorker.start([writes = m_indexWrites, file = m_dependencies.indexFile, change = std::move(change)] {
        // As the store goes the changes still waiting are dropped: the next
        // start finds their files changed or gone and reads them again.
        if (writes->stopping) {
            writes->dropped = true;
            ++writes->applied;
            return;
        }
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

void HistoryStore::keepInIndex(const HistoryItem& listed)
{
    // The postings are made from the text.
    // A text that cannot be read is left out of the index rather than kept
    // empty there: searches then read the file instead of missing the item.
    toIndex([path = historyfile::filePath(m_directory, listed.id), item = withBody(listed)](LibraryIndex& index) {
        const auto stamp = LibraryIndex::stampOf(path);
        return stamp && item.hasBody() ? index.put({path, *stamp, &item}) : index.forget({path});
    });
}

// The files are read again on the worker: they are what was put back on
// disk. A large undo is written a batch of records per transaction.
void HistoryStore::keepFilesInIndex(QStringList paths)
{
    toIndex([paths = std::move(paths), writes = m_indexWrites](LibraryIndex& index) {
        constexpr qsizetype perTransaction = 128;
        qsizetype first = 0;
        for (; first < paths.size() && !writes->stopping; first += perTransaction) {
            std::vector<HistoryItem> records;
            records.reserve(std::size_t(perTransaction));
            std::vector<LibraryIndex::Entry> entries;
            QStringList gone;
            for (const QString& path : paths.mid(first, perTransaction)) {
                const auto before = LibraryIndex::stampOf(path);
                std::optional<HistoryItem> record = before ? readRecord(path) : std::nullopt;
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
            writes->dropped = true; // stopped before the last batch
        return true;
    });
}

// Only the files that are gone are forgotten: a record that could not be
// removed stays indexed as it stays listed.
void HistoryStore::forgetInIndex(QStringList paths)
{
    toIndex([paths = std::move(paths)](LibraryIndex& index) {
        QStringList gone;
        for (const QString& path : paths) {
            if (!QFileInfo::exists(path))
                gone.append(path);
        }
        return index.forget(gone);
    });
}

void HistoryStore::setItems(std::vector<HistoryItem> items)
{
    m_items = std::move(items);
    emit itemsChanged();
}

void HistoryStore::setLastSaveError(std::optional<QString> error)
{
    if (error == m_lastSaveError)
        return;
    m_lastSaveError = std::move(error);
    emit lastSaveErrorChanged();
}

void HistoryStore::setPendingUndo(std::optional<PendingUndo> undo)
{
    m_pendingUndo = std::move(undo);
    emit pendingUndoChanged();
}

QDateTime HistoryStore::now() const
{
    return m_dependencies.now();
}

} // namespace qm
