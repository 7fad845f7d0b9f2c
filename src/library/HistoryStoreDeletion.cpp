// SPDX-License-Identifier: GPL-3.0-or-later
// Removal, undo, retention and the dictation purge of the library store.
#include "library/HistoryStore.h"

#include "base/JsonFields.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "base/MainThread.h"
#include "library/ChannelAggregates.h"
#include "library/PendingAggregates.h"
#include "library/FileError.h"
#include "library/HistoryItemFile.h"
#include "library/internal/IndexChanges.h"
#include "library/internal/ItemOrder.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <tuple>
#include <utility>

namespace qm {

namespace {

bool containsId(const std::vector<HistoryItem>& items, const QUuid& id)
{
    return std::any_of(items.begin(), items.end(), [&](const HistoryItem& item) { return item.id == id; });
}

QString count(std::size_t number)
{
    return QString::number(number);
}

// Why a removal held back: the item named when one is known.
QString heldBackText(const std::optional<QString>& name)
{
    if (!name)
        return localized(QStringLiteral("The results could not be deleted. They remain in the Library. Try again."));
    return formatPlaceholders(
        localized(QStringLiteral("“%@” could not be deleted. It remains in the Library. Try again.")), {*name});
}

// Splits the items into those that `isRemoved` picks and the others, both in
// library order. The larger part keeps the list's own storage and only the
// smaller one is moved out: a new copy of a large library would hold the main
// thread for tens of milliseconds.
template <typename Predicate>
std::pair<std::vector<HistoryItem>, std::vector<HistoryItem>> split(std::vector<HistoryItem> items, Predicate isRemoved)
{
    const auto removedCount = static_cast<std::size_t>(std::count_if(items.begin(), items.end(), isRemoved));
    const bool removedIsSmaller = removedCount * 2 <= items.size();
    std::vector<HistoryItem> smaller;
    smaller.reserve(removedIsSmaller ? removedCount : items.size() - removedCount);
    std::size_t kept = 0;
    for (std::size_t read = 0; read < items.size(); ++read) {
        if (isRemoved(items[read]) == removedIsSmaller) {
            smaller.push_back(std::move(items[read]));
            continue;
        }
        if (kept != read)
            items[kept] = std::move(items[read]);
        ++kept;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    if (removedIsSmaller)
        return {std::move(smaller), std::move(items)};
    return {std::move(items), std::move(smaller)};
}

// The items with their texts, read on the removals' worker: the undo record
// may have to write a record again and the aggregates are made of the texts.
// Only the outlines are read: an item with its text stays as it is, where a
// copy of it would copy every segment and word for nothing.
void readBodies(const QString& directory, std::vector<HistoryItem>& items)
{
    for (HistoryItem& item : items) {
        if (!item.hasBody())
            item = historyfile::withBody(directory, item);
    }
}

} // namespace

// Every file that holds or held one of the records: its own and those the load read.
QStringList HistoryStore::recordFilesOf(const std::vector<HistoryItem>& records) const
{
    return recordFilesOf(m_directory, records, m_recordFiles);
}

QStringList HistoryStore::recordFilesOf(
    const QString& directory, const std::vector<HistoryItem>& records, const QHash<QUuid, QStringList>& recordFiles)
{
    QStringList paths;
    paths.reserve(qsizetype(records.size()));
    for (const HistoryItem& record : records) {
        const QString own = historyfile::filePath(directory, record.id);
        paths.append(own);
        for (const QString& file : recordFiles.value(record.id)) {
            if (file != own)
                paths.append(file);
        }
    }
    return paths;
}

LibraryRemoval::Tools HistoryStore::removalTools() const
{
    // The platform's own move (the default) lets large removals move in sets;
    // an operation passed in is called for every file.
    const auto* const move = m_dependencies.trashOperation.target<QString (*)(const QString&)>();
    const bool homeTrash = move && *move == &ResultTrash::trashItem;
    return {m_directory, m_mirrorDirectory, m_mirror, m_dependencies.associatedFileURLs, m_dependencies.trashOperation,
        m_dependencies.statReader, homeTrash};
}

bool HistoryStore::deleteItems(const QList<QUuid>& ids, const QString& label)
{
    return startRemoval(ids, label, false);
}

// The items leave the list at once, so the view never shows them while their
// files are moved; the worker's outcome is published when it ends.
bool HistoryStore::startRemoval(const QList<QUuid>& ids, const QString& label, bool pruning)
{
    // While an undo runs, its records are not listed yet: a removal now would
    // rebuild their channels' aggregates without them.
    if (m_isLoading || m_undoRunning)
        return false;
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    if (std::none_of(m_items.begin(), m_items.end(), [&](const HistoryItem& item) { return wanted.contains(item.id); }))
        return false;
    LibraryRemoval::Request request;
    request.itemByItem = pruning;
    std::vector<HistoryItem> remaining;
    std::tie(request.removed, remaining)
        = split(std::move(m_items), [&](const HistoryItem& item) { return wanted.contains(item.id); });
    m_items.clear();
    for (const HistoryItem& item : request.removed) {
        if (const auto found = m_recordFiles.constFind(item.id); found != m_recordFiles.constEnd())
            request.recordFiles.insert(item.id, *found);
    }
    request.remaining = ChannelAggregates::sharingAChannel(remaining, request.removed);
    setItems(std::move(remaining));
    ++m_removalsRunning;
    QPointer<HistoryStore> self(this);
    m_removalWorker.start([self, request = std::move(request), tools = removalTools(), label, pruning]() mutable {
        readBodies(tools.directory, request.removed);
        readBodies(tools.directory, request.remaining);
        const QHash<QUuid, QStringList> recordFiles = request.recordFiles;
        LibraryRemoval::Outcome outcome = LibraryRemoval::run(std::move(request), tools);
        // Named here: for a whole library, naming every record file held
        // the main thread for milliseconds a thousand items.
        QStringList forgotten = recordFilesOf(tools.directory, outcome.removed, recordFiles);
        postToMainThread([self, outcome = std::move(outcome), forgotten = std::move(forgotten), label, pruning]() mutable {
            if (self)
                self->finishRemoval(std::move(outcome), forgotten, label, pruning);
        });
    });
    return true;
}

void HistoryStore::finishRemoval(
    LibraryRemoval::Outcome outcome, const QStringList& forgotten, const QString& label, bool pruning)
{
    --m_removalsRunning;
    m_indexChanges->forget(forgotten);
    relist(outcome.kept);
    reportRemoval(outcome, label, pruning);
    // The items no undo keeps (a retention sweep's) were read with their
    // texts: freeing a whole library's held the main thread for tens of
    // milliseconds.
    freeOnTheReleaseWorker(std::move(outcome.removed));
    freeOnTheReleaseWorker(std::move(outcome.recoveryItems));
    // An undo asked for while removals ran is made once they are done, when
    // its record is still the one offered.
    if (m_removalsRunning == 0 && m_undoAfterRemovals) {
        const QUuid wanted = *std::exchange(m_undoAfterRemovals, std::nullopt);
        if (m_pendingUndo && m_pendingUndo->id == wanted)
            undoLastDelete();
    }
}

void HistoryStore::reportRemoval(LibraryRemoval::Outcome& outcome, const QString& label, bool pruning)
{
    if (!outcome.recoveryMoves.empty()) {
        setPendingUndo(PendingUndo{QUuid::createUuid(), localized(QStringLiteral("Deletion needs recovery")),
            outcome.recoveryItems, {}, {}, outcome.recoveryMoves, now()});
        setLastSaveError(localized(
            QStringLiteral("Some files could not be restored automatically. Check the Trash before trying again.")));
        return;
    }
    if (!outcome.kept.empty()) {
        if (outcome.heldBack)
            QuillmarshLog::history.error(QStringLiteral("HistoryStore: could not delete %1.").arg(*outcome.heldBack));
        setLastSaveError(heldBackText(outcome.heldBack));
    }
    if (outcome.removed.empty())
        return;
    if (pruning) {
        setPendingUndo(std::nullopt);
        QuillmarshLog::history.info(QStringLiteral("HistoryStore: pruned %1 item(s) older than %2 days.")
                .arg(outcome.removed.size())
                .arg(SettingsKeys::historyRetentionDays.read()));
        return;
    }
    setPendingUndo(PendingUndo{
        QUuid::createUuid(), label, std::move(outcome.removed), {}, {}, std::move(outcome.undoMoves), now()});
    setLastSaveError(std::nullopt);
}

// Lists the records again where the library's order puts them. Both lists are
// newest first, so one merge does; of equal times, listed items come first.
void HistoryStore::relist(std::vector<HistoryItem> records)
{
    if (records.empty())
        return;
    QSet<QUuid> listed;
    for (const HistoryItem& item : m_items)
        listed.insert(item.id);
    std::erase_if(records, [&](const HistoryItem& record) { return listed.contains(record.id); });
    // Their files are back: a large library lists them without their texts again.
    if (m_listsOutlines) {
        for (HistoryItem& record : records)
            record = record.outlined();
    }
    library::sortNewestFirst(records);
    setItems(library::mergeNewestFirst(std::move(m_items), std::move(records)));
}

void HistoryStore::deleteFolder(const QUuid& folderID)
{
    QList<QUuid> ids;
    std::optional<QString> name;
    bool first = true;
    for (const HistoryItem& item : m_items) {
        if (item.folderID != folderID)
            continue;
        if (first)
            name = item.folderName;
        first = false;
        ids.append(item.id);
    }
    if (ids.isEmpty())
        return;
    const QString folder = name.value_or(localized(QStringLiteral("folder")));
    deleteItems(ids, formatPlaceholders(localizedCount(QStringLiteral("Deleted “%@” · %d items"), qint64(ids.size())), {folder, count(ids.size())}));
}

void HistoryStore::clearAll()
{
    QList<QUuid> ids;
    for (const HistoryItem& item : m_items)
        ids.append(item.id);
    deleteItems(ids, formatPlaceholders(localizedCount(QStringLiteral("Cleared all history · %d items"), qint64(ids.size())), {count(ids.size())}));
}

void HistoryStore::pruneOldResults()
{
    const qint64 days = SettingsKeys::historyRetentionDays.read();
    if (days < 1)
        return;
    const QDateTime cutOff = now().addSecs(-days * 86400);
    QList<QUuid> old;
    for (const HistoryItem& item : m_items) {
        if (item.createdAt < cutOff)
            old.append(item.id);
    }
    if (old.isEmpty())
        return;
    startRemoval(old, formatPlaceholders(localizedCount(QStringLiteral("Deleted %d old results"), qint64(old.size())), {count(old.size())}), true);
}

// Erases the record and its readable copy; false (logged) when one of them stays.
bool HistoryStore::eraseDictation(const HistoryItem& item, const LibraryRemoval::Tools& tools,
    const std::function<void(const QString& path)>& removeItem)
{
    QStringList files;
    const QStringList associated = LibraryRemoval::associatedFiles({item}, tools).front();
    for (const QString& file : associated) {
        if (QFileInfo::exists(file))
            files.append(file);
    }
    const QString record = historyfile::filePath(tools.directory, item.id);
    if (QFileInfo::exists(record))
        files.append(record);
    try {
        for (const QString& file : files)
            removeItem(file);
    } catch (const std::exception& error) {
        QuillmarshLog::history.error(QStringLiteral("HistoryStore: legacy dictation purge kept %1 after delete failed: %2")
                .arg(json::uuidText(item.id), QString::fromStdString(error.what())));
        return false;
    }
    return true;
}

int HistoryStore::purgeDictations(bool offerUndo)
{
    if (m_isLoading) {
        m_pendingPurgeDictations = true;
        return 0;
    }
    std::vector<HistoryItem> dictations;
    for (const HistoryItem& listed : m_items) {
        if (listed.sourceType == HistorySource::dictation)
            dictations.push_back(m_listsOutlines ? listed : withBody(listed));
    }
    if (dictations.empty())
        return 0;
    // A library listing outlines reads every dictation's text for the undo
    // record: that, and the erasing, is done on the removals' worker.
    if (m_listsOutlines) {
        ++m_removalsRunning;
        QPointer<HistoryStore> self(this);
        m_removalWorker.start([self, dictations = std::move(dictations), tools = removalTools(),
                                  removeItem = m_dependencies.removeItem, offerUndo]() mutable {
            readBodies(tools.directory, dictations);
            auto [purged, kept] = eraseDictations(std::move(dictations), tools, removeItem);
            // kept is copied by name: clang before 16 cannot capture a structured binding.
            postToMainThread([self, purged = std::move(purged), kept = kept, offerUndo]() mutable {
                if (!self)
                    return;
                --self->m_removalsRunning;
                self->finishPurge(std::move(purged), kept, offerUndo);
            });
        });
        return 0;
    }
    auto [purged, kept] = eraseDictations(std::move(dictations), removalTools(), m_dependencies.removeItem);
    const int count = static_cast<int>(purged.size());
    finishPurge(std::move(purged), kept, offerUndo);
    return count;
}

std::pair<std::vector<HistoryItem>, int> HistoryStore::eraseDictations(std::vector<HistoryItem> dictations,
    const LibraryRemoval::Tools& tools, const std::function<void(const QString& path)>& removeItem)
{
    std::vector<HistoryItem> purged;
    int kept = 0;
    for (HistoryItem& item : dictations) {
        // The undo record writes the erased record again: it needs the text.
        if (item.hasBody() && eraseDictation(item, tools, removeItem))
            purged.push_back(std::move(item));
        else
            ++kept;
    }
    return {std::move(purged), kept};
}

void HistoryStore::finishPurge(std::vector<HistoryItem> purged, int kept, bool offerUndo)
{
    if (purged.empty() && kept == 0)
        return;
    std::vector<HistoryItem> remaining;
    std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(remaining),
        [&](const HistoryItem& item) { return !containsId(purged, item.id); });
    setItems(std::move(remaining));
    m_indexChanges->forget(recordFilesOf(purged));
    if (!purged.empty())
        QuillmarshLog::history.info(QStringLiteral("HistoryStore: purged %1 dictation(s) from Library.").arg(purged.size()));
    if (kept > 0) {
        SettingsKeys::didPurgeLegacyDictations.write(UserDefaults::standard(), false);
        setLastSaveError(formatPlaceholders(localizedCount(QStringLiteral(
            "Could not remove %d old dictations. They were kept in the Library; check disk permissions and try again."), kept),
            {count(static_cast<std::size_t>(kept))}));
    }
    if (offerUndo && !purged.empty()) {
        const std::size_t purgedCount = purged.size();
        setPendingUndo(PendingUndo{QUuid::createUuid(),
            formatPlaceholders(localizedCount(QStringLiteral("Deleted %d dictations"), qint64(purgedCount)), {count(purgedCount)}),
            std::move(purged), {}, {}, {}, now()});
    }
}

// The aggregates of the channels that a removal or an undo killed in the
// middle left pending (see PendingAggregates) are written again from the
// records the load found, on the removals' worker, as a removal would.
void HistoryStore::mendPendingAggregates(const QStringList& folderNames)
{
    if (folderNames.isEmpty())
        return;
    std::vector<HistoryItem> channels;
    for (const QString& name : folderNames) {
        HistoryItem named;
        named.folderName = name;
        channels.push_back(std::move(named));
    }
    m_removalWorker.start([tools = removalTools(), folderNames,
                              members = ChannelAggregates::sharingAChannel(m_items, channels)]() mutable {
        readBodies(tools.directory, members);
        const ChannelAggregates aggregates(tools.mirror, tools.mirrorDirectory);
        if (!aggregates.rebuild(ChannelAggregates::withEveryText(folderNames, members), members, nullptr)) {
            QuillmarshLog::history.error(QStringLiteral("HistoryStore: the aggregates an interrupted deletion left could not be rebuilt."));
            return;
        }
        PendingAggregates(tools.directory).remove(folderNames);
        QuillmarshLog::history.info(
            QStringLiteral("HistoryStore: rebuilt %1 channel aggregate(s) an interrupted deletion left.").arg(folderNames.size()));
    });
}

// The records go back on a worker: undoing a large removal reads and writes
// thousands of files. The undo record keeps its label while they do, and gets
// its records back when something could not be restored.
void HistoryStore::undoLastDelete()
{
    if (!m_pendingUndo || m_undoRunning)
        return;
    if (isRemoving()) {
        // The files of a running removal and of this undo may share an aggregate.
        m_undoAfterRemovals = m_pendingUndo->id;
        return;
    }
    LibraryRemoval::UndoRequest request;
    request.records = std::move(m_pendingUndo->items); // moved, not copied: a copy of every segment would hold the window
    request.moves = m_pendingUndo->movedFiles;
    request.sharingAChannel = ChannelAggregates::sharingAChannel(m_items, request.records);
    m_undoRunning = true;
    QPointer<HistoryStore> self(this);
    m_removalWorker.start([self, request = std::move(request), tools = removalTools(), undoID = m_pendingUndo->id]() mutable {
        readBodies(tools.directory, request.records);
        readBodies(tools.directory, request.sharingAChannel);
        LibraryRemoval::UndoOutcome outcome = LibraryRemoval::undo(std::move(request), tools);
        postToMainThread([self, outcome = std::move(outcome), undoID]() mutable {
            if (self)
                self->finishUndo(std::move(outcome), undoID);
        });
    });
}

void HistoryStore::finishUndo(LibraryRemoval::UndoOutcome outcome, const QUuid& undoID)
{
    m_undoRunning = false;
    m_indexChanges->keepFiles(recordFilesOf(outcome.verified));
    relist(std::move(outcome.verified));
    const bool stillOffered = m_pendingUndo && m_pendingUndo->id == undoID;
    if (!outcome.restored) {
        if (stillOffered)
            m_pendingUndo->items = std::move(outcome.stillPending);
        setLastSaveError(localized(
            QStringLiteral("Some results could not be restored. Your files remain in the Trash; try Undo again.")));
        return;
    }
    if (stillOffered)
        setPendingUndo(std::nullopt);
    setLastSaveError(std::nullopt);
}

} // namespace qm
