// SPDX-License-Identifier: GPL-3.0-or-later
// Removal, undo, retention and the dictation purge of the library store.
#include "library/HistoryStore.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/SanitizedFileName.h"
#include "core/settings/SettingsKeys.h"
#include "library/FileError.h"
#include "library/HistoryItemFile.h"
#include "library/internal/ItemOrder.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace qm {

namespace {

constexpr qsizetype folderNameLimit = 80;

QStringList distinctFolderNames(const std::vector<HistoryItem>& items)
{
    QStringList names;
    for (const HistoryItem& item : items) {
        if (item.folderName && !names.contains(*item.folderName))
            names.append(*item.folderName);
    }
    return names;
}

bool containsId(const std::vector<HistoryItem>& items, const QUuid& id)
{
    return std::any_of(items.begin(), items.end(), [&](const HistoryItem& item) { return item.id == id; });
}


QString count(std::size_t number)
{
    return QString::number(number);
}

} // namespace

// The items of a channel: those whose folder name sanitises to the same folder.
std::vector<HistoryItem> HistoryStore::folderMembers(const QString& folderName, const std::vector<HistoryItem>& items) const
{
    const QString folder = sanitizedFileName(folderName, folderNameLimit);
    std::vector<HistoryItem> members;
    for (const HistoryItem& item : items) {
        if (item.folderName && sanitizedFileName(*item.folderName, folderNameLimit) == folder)
            members.push_back(item);
    }
    return members;
}

// The folder's existing aggregate when it is this folder's own. An aggregate
// that names another channel (two channel names can sanitise to one folder) is
// left alone: it is neither moved nor rewritten, and the operation goes on.
std::optional<QString> HistoryStore::ownAggregate(const QString& folderName) const
{
    const QString path = m_mirror->aggregatePath(folderName, m_mirrorDirectory);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    if (!m_mirror->aggregateMatches(path, folderName)) {
        QuillmarshLog::history.info(
            QStringLiteral("HistoryStore: left alone the aggregate %1, which belongs to another channel than %2.")
                .arg(path, folderName));
        return std::nullopt;
    }
    return path;
}

// Rewrites the aggregates of the named folders from the listed items, skipping
// foreign ones. Records in `rewritten` the aggregates that exist afterwards.
bool HistoryStore::rebuildAggregates(
    const QStringList& folderNames, const std::vector<HistoryItem>& items, QStringList* rewritten)
{
    for (const QString& name : folderNames) {
        const QString path = m_mirror->aggregatePath(name, m_mirrorDirectory);
        if (!path.isEmpty() && QFileInfo::exists(path) && !ownAggregate(name))
            continue;
        try {
            m_mirror->rebuildChannelAggregate(name, folderMembers(name, items), m_mirrorDirectory);
        } catch (const std::exception&) {
            return false;
        }
        if (rewritten && !path.isEmpty() && QFileInfo::exists(path))
            rewritten->append(path);
    }
    return true;
}

bool HistoryStore::deleteItems(const QList<QUuid>& ids, const QString& label)
{
    if (m_isLoading)
        return false;
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    std::vector<HistoryItem> removed;
    std::vector<HistoryItem> remaining;
    for (const HistoryItem& item : m_items)
        (wanted.contains(item.id) ? removed : remaining).push_back(item);
    if (removed.empty())
        return false;

    const QStringList folderNames = distinctFolderNames(removed);
    QStringList setAside;
    for (const QString& name : folderNames) {
        if (const auto aggregate = ownAggregate(name))
            setAside.append(*aggregate);
    }
    QStringList files = setAside;
    for (const HistoryItem& item : removed)
        files += associatedFiles(item);
    for (const HistoryItem& item : removed)
        files.append(historyfile::filePath(m_directory, item.id));

    std::vector<ResultTrash::Move> moves;
    try {
        moves = ResultTrash::moveToTrash(files, m_dependencies.trashOperation, m_dependencies.statReader);
    } catch (const ResultTrash::RecoveryRequired& recovery) {
        return failDeletion(removed, recovery.moves(), {});
    } catch (const std::exception&) {
        return failDeletion(removed, {}, {});
    }

    QStringList rewritten;
    if (!rebuildAggregates(folderNames, remaining, &rewritten))
        return failDeletion(removed, moves, rewritten);

    QSet<QString> setAsidePaths;
    for (const QString& path : setAside)
        setAsidePaths.insert(ResultTrash::standardized(path));
    std::vector<ResultTrash::Move> undoMoves;
    std::copy_if(moves.begin(), moves.end(), std::back_inserter(undoMoves),
        [&](const ResultTrash::Move& move) { return !setAsidePaths.contains(move.original); });

    setItems(std::move(remaining));
    setPendingUndo(PendingUndo{QUuid::createUuid(), label, removed, {}, {}, undoMoves, now()});
    setLastSaveError(std::nullopt);
    return true;
}

bool HistoryStore::failDeletion(const std::vector<HistoryItem>& removed, const std::vector<ResultTrash::Move>& moves,
    const QStringList& rewritten)
{
    bool rolledBack = std::all_of(rewritten.begin(), rewritten.end(), [](const QString& path) { return QFile::remove(path); });
    if (rolledBack) {
        try {
            ResultTrash::restore(moves, m_dependencies.statReader);
        } catch (const std::exception&) {
            rolledBack = false;
        }
    }
    if (rolledBack) {
        setLastSaveError(localized(QStringLiteral("The results could not be deleted. They remain in the Library. Try again.")));
        return false;
    }
    setPendingUndo(PendingUndo{QUuid::createUuid(), localized(QStringLiteral("Deletion needs recovery")), removed, {}, {},
        moves, now()});
    setLastSaveError(localized(
        QStringLiteral("Some files could not be restored automatically. Check the Trash before trying again.")));
    return false;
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
    if (!deleteItems(old, formatPlaceholders(localizedCount(QStringLiteral("Deleted %d old results"), qint64(old.size())), {count(old.size())})))
        return;
    setPendingUndo(std::nullopt);
    QuillmarshLog::history.info(QStringLiteral("HistoryStore: pruned %1 item(s) older than %2 days.").arg(old.size()).arg(days));
}

bool HistoryStore::eraseDictation(const HistoryItem& item)
{
    QStringList files;
    for (const QString& file : associatedFiles(item)) {
        if (QFileInfo::exists(file))
            files.append(file);
    }
    const QString record = historyfile::filePath(m_directory, item.id);
    if (QFileInfo::exists(record))
        files.append(record);
    try {
        for (const QString& file : files)
            m_dependencies.removeItem(file);
    } catch (const std::exception& error) {
        QuillmarshLog::history.error(QStringLiteral("HistoryStore: legacy dictation purge kept %1 after delete failed: %2")
                .arg(item.id.toString(QUuid::WithoutBraces).toUpper(), QString::fromStdString(error.what())));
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
    std::vector<HistoryItem> purged;
    int kept = 0;
    for (const HistoryItem& item : m_items) {
        if (item.sourceType != HistorySource::dictation)
            continue;
        if (eraseDictation(item))
            purged.push_back(item);
        else
            ++kept;
    }
    if (purged.empty() && kept == 0)
        return 0;
    std::vector<HistoryItem> remaining;
    std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(remaining),
        [&](const HistoryItem& item) { return !containsId(purged, item.id); });
    setItems(std::move(remaining));
    if (!purged.empty())
        QuillmarshLog::history.info(QStringLiteral("HistoryStore: purged %1 dictation(s) from Library.").arg(purged.size()));
    if (kept > 0) {
        SettingsKeys::didPurgeLegacyDictations.write(UserDefaults::standard(), false);
        setLastSaveError(formatPlaceholders(localizedCount(QStringLiteral(
            "Could not remove %d old dictations. They were kept in the Library; check disk permissions and try again."), kept),
            {count(static_cast<std::size_t>(kept))}));
    }
    if (offerUndo && !purged.empty()) {
        setPendingUndo(PendingUndo{QUuid::createUuid(),
            formatPlaceholders(localizedCount(QStringLiteral("Deleted %d dictations"), qint64(purged.size())), {count(purged.size())}), purged, {},
            {}, {}, now()});
    }
    return static_cast<int>(purged.size());
}

void HistoryStore::relistVerified(const std::vector<HistoryItem>& records)
{
    std::vector<HistoryItem> items = m_items;
    for (const HistoryItem& record : records) {
        if (!containsId(items, record.id) && storedFileMatches(record))
            items.push_back(record);
    }
    library::sortNewestFirst(items);
    setItems(std::move(items));
}

void HistoryStore::undoLastDelete()
{
    if (!m_pendingUndo)
        return;
    const PendingUndo undo = *m_pendingUndo;
    try {
        ResultTrash::restore(undo.movedFiles, m_dependencies.statReader);
        for (const HistoryItem& record : undo.items) {
            if (!QFileInfo::exists(historyfile::filePath(m_directory, record.id)))
                writeItemFile(record);
        }
        for (const HistoryItem& record : undo.items) {
            if (!storedFileMatches(record))
                throw FileError(FileError::Kind::fileWriteFileExists);
        }
        relistVerified(undo.items);
        if (!rebuildAggregates(distinctFolderNames(undo.items), m_items, nullptr))
            throw FileError(FileError::Kind::fileWriteUnknown);
    } catch (const std::exception&) {
        relistVerified(undo.items);
        setLastSaveError(localized(
            QStringLiteral("Some results could not be restored. Your files remain in the Trash; try Undo again.")));
        return;
    }
    setPendingUndo(std::nullopt);
    setLastSaveError(std::nullopt);
}

} // namespace qm
