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
#include "library/internal/BodiesAtHand.h"
#include "library/internal/FolderLoad.h"
#include "library/internal/IndexChanges.h"
#include "library/internal/OrphanedTrashInfo.h"
#include "library/internal/ItemOrder.h"
#include "library/internal/WaitingBatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>
#include <filesystem>
#include <thread>

#include <malloc.h>

namespace qm {

namespace {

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
    , m_bodiesAtHand(std::make_unique<library::BodiesAtHand>(bodiesAtHandCount, bodiesAtHandBytes))
    , m_indexChanges(std::make_unique<library::IndexChanges>(m_dependencies.indexFile, m_dependencies.beforeIndexChange))
{
    m_removalWorker.setMaxThreadCount(1); // removals run in the order they were asked for
    connect(this, &HistoryStore::itemsChanged, this, [this] { ++m_itemsGeneration; });
    m_releaseWorker.setMaxThreadCount(1);
    m_outlineTurns.setSingleShot(true);
    m_outlineTurns.setInterval(0);
    connect(&m_outlineTurns, &QTimer::timeout, this, &HistoryStore::outlineSomeLoadedItems);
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
    m_indexChanges->stop();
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
        // No removal of this run has started: the first load comes first.
        if (const int removed = library::removeOrphanedTrashInfo(ResultTrash::Batch::homeTrash(), {directory, mirror}, started))
            QuillmarshLog::history.info(
                QStringLiteral("HistoryStore: removed %1 Trash info file(s) of interrupted moves.").arg(removed));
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

HistoryItem HistoryStore::withBody(const HistoryItem& item) const
{
    if (HistoryItem kept = m_bodiesAtHand->bodyOf(item); kept.hasBody())
        return kept;
    HistoryItem whole = historyfile::withBody(m_directory, item);
    if (whole.hasBody())
        m_bodiesAtHand->keep(whole);
    return whole;
}

qint64 HistoryStore::bytesAtHand() const
{
    return m_bodiesAtHand->bytes();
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
            m_bodiesAtHand->keep(whole);
        else
            m_bodiesAtHand->forget(item.id);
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
    m_bodiesAtHand->forget(item.id);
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
        m_bodiesAtHand->keep(copy);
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
                folderItems.push_back(m_listsOutlines ? m_bodiesAtHand->bodyOf(listed) : withBody(listed));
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

void HistoryStore::waitForReadableCopies()
{
    // The look at the copies at start goes on in a job the main thread hands
    // over after each slice.
    m_removalWorker.waitForDone();
    while (m_checkingReadableCopies) {
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        m_removalWorker.waitForDone();
    }
}

bool HistoryStore::indexIsCurrent() const
{
    return m_indexChanges->isCurrent();
}

bool HistoryStore::indexIsBeingFilled() const
{
    return m_indexChanges->isBeingFilled(m_isLoading);
}

void HistoryStore::waitForIndex()
{
    m_indexChanges->waitForDone();
}

void HistoryStore::waitForReleasedTexts()
{
    m_releaseWorker.waitForDone();
}

void HistoryStore::keepInIndex(const HistoryItem& listed)
{
    m_indexChanges->keep(historyfile::filePath(m_directory, listed.id), withBody(listed));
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
