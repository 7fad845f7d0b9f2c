// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryRemoval.h"

#include "base/InShares.h"
#include "core/QuillmarshLog.h"
#include "library/ChannelAggregates.h"
#include "library/FileError.h"
#include "library/HistoryItemFile.h"
#include "library/PendingAggregates.h"
#include "library/internal/ItemOrder.h"
#include "library/internal/SharesAhead.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

using Move = ResultTrash::Move;

bool isPresent(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// One item's files: those the Trash takes, the links, which are unlinked
// (the link itself goes; what it points at is never touched), and those
// missing, which must still be missing when the item is done.
struct ItemFiles {
    QStringList toTrash; // standardised, as the moves' originals are
    std::vector<FileIdentity> identities; // of each of toTrash, as the look that sorted it read it
    QStringList links;
    QStringList missing;
};

// Sorts a path into its list with one look (the tools' stat reader, which
// does not follow a link), which also serves the Trash step's own look at
// the path: it moves `toTrash` without looking again, and a move by rename
// keeps the identity read here. Anything that cannot be examined counts as
// missing, as the Trash step counts it.
void sortInto(ItemFiles& files, const QString& path, const FileStatReader& statReader)
{
    const std::optional<FileStat> stat = statReader(path);
    if (!stat) {
        files.missing.append(path);
    } else if (stat->isSymbolicLink) {
        files.links.append(path);
    } else {
        files.toTrash.append(ResultTrash::standardized(path));
        files.identities.push_back(FileIdentity::of(*stat));
    }
}

// The moves of one item's files in a batch are renames, which keep each
// file's identity: they take the one its look read, and no file is looked
// at again in the Trash. A move of a path the look did not read keeps none,
// to be read with the others.
void takeIdentities(std::span<Move> moves, const ItemFiles& files)
{
    for (Move& move : moves) {
        for (qsizetype i = 0; !move.identity && i < files.toTrash.size(); ++i) {
            if (files.toTrash[i] == move.original)
                move.identity = files.identities[std::size_t(i)];
        }
    }
}

// The paths of an item's files: its readable copies, and every record file
// the load read for its id, not only the one named after it (a copy left
// behind would bring the item back at the next start).
QStringList pathsOf(const HistoryItem& item, const QStringList& associated, const LibraryRemoval::Request& request,
    const LibraryRemoval::Tools& tools)
{
    QStringList paths = associated + request.recordFiles.value(item.id);
    const QString named = historyfile::filePath(tools.directory, item.id);
    if (!paths.contains(named))
        paths.append(named);
    return paths;
}

ItemFiles filesOf(const HistoryItem& item, const QStringList& associated, const LibraryRemoval::Request& request,
    const LibraryRemoval::Tools& tools)
{
    ItemFiles files;
    for (const QString& path : pathsOf(item, associated, request, tools))
        sortInto(files, path, tools.statReader);
    return files;
}

std::vector<ItemFiles> filesOfAll(const LibraryRemoval::Request& request, const LibraryRemoval::Tools& tools)
{
    const std::vector<QStringList> associated = LibraryRemoval::associatedFiles(request.removed, tools);
    std::vector<ItemFiles> files(request.removed.size());
    // One look at every path, to tell the links: many thousands for a clear-all.
    inShares(files.size(), 1024, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            files[i] = filesOf(request.removed[i], associated[i], request, tools);
    });
    return files;
}

// The files that may be each item's readable copy, and how one is proved
// the item's: without a proof, every candidate is one of its files.
struct CopyCandidates {
    std::vector<QStringList> paths;
    std::shared_ptr<TranscriptMirror> prover;
};

CopyCandidates copyCandidatesOf(const std::vector<HistoryItem>& items, const LibraryRemoval::Tools& tools)
{
    if (!tools.associatedFileURLs)
        return {tools.mirror->copyCandidates(items, tools.mirrorDirectory), tools.mirror};
    CopyCandidates copies;
    copies.paths.reserve(items.size());
    for (const HistoryItem& item : items)
        copies.paths.push_back(tools.associatedFileURLs(item));
    return copies;
}

// Every path a removal may move, candidates included: what its Trash batch
// counts by folder before the first move.
QStringList pathsOfAll(
    const LibraryRemoval::Request& request, const LibraryRemoval::Tools& tools, const CopyCandidates& copies)
{
    std::vector<QStringList> ofItems(request.removed.size());
    inShares(ofItems.size(), 1024, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            ofItems[i] = pathsOf(request.removed[i], copies.paths[i], request, tools);
    });
    QStringList paths;
    for (const QStringList& item : ofItems)
        paths += item;
    return paths;
}

// The first candidate proved the item's copy, as the mirror's own lookup takes it.
QStringList provedCopies(const HistoryItem& item, const QStringList& candidates, const CopyCandidates& copies)
{
    if (!copies.prover)
        return candidates;
    for (const QString& path : candidates) {
        if (copies.prover->isCopyOf(item, path))
            return {path};
    }
    return {};
}

// Finds the files of the items [from, to) on a few threads.
void findFiles(const LibraryRemoval::Request& request, const LibraryRemoval::Tools& tools, const CopyCandidates& copies,
    std::vector<ItemFiles>& files, std::size_t from, std::size_t to)
{
    inShares(to - from, 64, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = from + first; i < from + last; ++i) {
            const HistoryItem& item = request.removed[i];
            files[i] = filesOf(item, provedCopies(item, copies.paths[i], copies), request, tools);
        }
    });
}

// Moves the paths to the Trash, appending the moves that stay there to
// `moves`. False on failure: the Trash step has put its own moves back, or
// left those it could not put back in `moves`. An item's `toTrash` was looked
// at already (examined by the caller); other paths are looked at here.
bool trashInto(const QStringList& paths, const LibraryRemoval::Tools& tools, std::vector<Move>& moves,
    ResultTrash::Examined examined = ResultTrash::Examined::byCaller)
{
    // A batch's moves are renames, which keep each file's identity: they are
    // read for all of them at once when the batch is done.
    const auto identities = tools.trashInSets ? ResultTrash::Identities::byCaller : ResultTrash::Identities::afterEachMove;
    try {
        const std::vector<Move> made = ResultTrash::moveToTrash(
            paths, tools.trashOperation, tools.statReader, identities, examined);
        moves.insert(moves.end(), made.begin(), made.end());
        return true;
    } catch (const ResultTrash::RecoveryRequired& recovery) {
        moves.insert(moves.end(), recovery.moves().begin(), recovery.moves().end());
    } catch (const std::exception&) {
    }
    return false;
}

// Unlinks the item's links and checks that none of its files is left; throws
// otherwise. A file among `moved` went with its rename and is not looked for
// again; the others were skipped as missing, which is checked here.
void finishItem(const ItemFiles& files, std::span<const Move> moved)
{
    for (const QString& link : files.links) {
        if (::unlink(QFile::encodeName(link).constData()) != 0 && errno != ENOENT)
            throw FileError::fromErrno(errno, FileError::Access::write, link);
    }
    // An item's moves are few: they are looked through rather than hashed.
    const auto wentWithAMove = [&](const QString& path) {
        return std::any_of(moved.begin(), moved.end(), [&](const Move& move) { return move.original == path; });
    };
    for (const QString& path : files.toTrash) {
        if (!wentWithAMove(path) && isPresent(path))
            throw FileError(FileError::Kind::fileWriteFileExists, path);
    }
    for (const QStringList* others : {&files.links, &files.missing}) {
        for (const QString& path : *others) {
            if (isPresent(path))
                throw FileError(FileError::Kind::fileWriteFileExists, path);
        }
    }
}

// The failure path of a removal as one step: the rewritten aggregates go and
// the moves are put back; what cannot be put back is left for recovery.
LibraryRemoval::Outcome rolledBack(const LibraryRemoval::Request& request, const LibraryRemoval::Tools& tools,
    std::vector<Move> moves, const QStringList& rewritten, std::optional<QString> heldBack)
{
    ResultTrash::readIdentities(moves, tools.statReader);
    LibraryRemoval::Outcome outcome;
    outcome.kept = request.removed;
    outcome.heldBack = std::move(heldBack);
    bool restored = std::all_of(rewritten.begin(), rewritten.end(), [](const QString& path) { return QFile::remove(path); });
    if (restored) {
        try {
            ResultTrash::restore(moves, tools.statReader);
        } catch (const std::exception&) {
            restored = false;
        }
    }
    if (!restored) {
        outcome.recoveryMoves = moves;
        outcome.recoveryItems = request.removed;
    }
    return outcome;
}

// The batch a removal's moves go through when the tools move into the home
// Trash: every path it may move is counted by folder first. The aggregates
// set aside keep entries of their own (they move before the batch is made):
// undo never puts them back, and they stay in the Trash as they are.
std::unique_ptr<ResultTrash::Batch> batchFor(const QStringList& paths, LibraryRemoval::Tools& tools)
{
    if (!tools.trashInSets)
        return nullptr;
    auto batch = std::make_unique<ResultTrash::Batch>(paths);
    tools.trashOperation = batch->operation();
    return batch;
}

QStringList trashedPathsOf(const std::vector<ItemFiles>& files)
{
    QStringList paths;
    for (const ItemFiles& item : files)
        paths += item.toTrash;
    return paths;
}

// Flushes the batch's moves to the disk; false when that fails.
bool finished(ResultTrash::Batch* batch)
{
    if (!batch)
        return true;
    try {
        batch->finish();
        return true;
    } catch (const std::exception& error) {
        QuillmarshLog::history.error(QStringLiteral("HistoryStore: the moves to the Trash could not be flushed: ")
            + QString::fromUtf8(error.what()));
        return false;
    }
}

// Flushes the batch while the moves' identities are read on another thread
// (a rename keeps each file's identity); false when the flush fails.
bool flushedReadingIdentities(ResultTrash::Batch* batch, std::vector<Move>& moves, const LibraryRemoval::Tools& tools)
{
    std::optional<std::jthread> reading;
    try {
        reading.emplace([&] { ResultTrash::readIdentities(moves, tools.statReader); });
    } catch (const std::system_error&) {
        ResultTrash::readIdentities(moves, tools.statReader);
    }
    const bool flushed = finished(batch);
    reading.reset();
    return flushed;
}

LibraryRemoval::Outcome removeAllOf(
    LibraryRemoval::Request& request, LibraryRemoval::Tools tools, const QStringList& folderNames)
{
    const ChannelAggregates aggregates(tools.mirror, tools.mirrorDirectory);
    QStringList setAside;
    for (const QString& name : folderNames) {
        if (const auto aggregate = aggregates.own(name))
            setAside.append(*aggregate);
    }
    // The aggregates move before the batch is made, each into an entry of its own.
    std::vector<Move> moves;
    if (!trashInto(setAside, tools, moves, ResultTrash::Examined::beforeEachMove))
        return rolledBack(request, tools, moves, {}, std::nullopt);
    const CopyCandidates copies = copyCandidatesOf(request.removed, tools);
    const std::unique_ptr<ResultTrash::Batch> batch = batchFor(pathsOfAll(request, tools, copies), tools);
    // Proving a readable copy reads its head: for a large removal those reads
    // take a good part of the time of its moves, which start once the first
    // share of items is found instead of once every copy is proved.
    std::vector<ItemFiles> files(request.removed.size());
    library::SharesAhead found(files.size(), [&](std::size_t from, std::size_t to) {
        findFiles(request, tools, copies, files, from, to);
    });
    std::vector<std::size_t> firstMove; // where each item's moves begin in `moves`, and where they end
    for (std::size_t i = 0; i < files.size(); ++i) {
        firstMove.push_back(moves.size());
        found.waitFor(i);
        if (!trashInto(files[i].toTrash, tools, moves))
            return rolledBack(request, tools, moves, {}, request.removed[i].sourceName);
        if (tools.trashInSets)
            takeIdentities(std::span<Move>(moves).subspan(firstMove[i]), files[i]);
    }
    firstMove.push_back(moves.size());
    if (!flushedReadingIdentities(batch.get(), moves, tools))
        return rolledBack(request, tools, moves, {}, std::nullopt);
    QStringList rewritten;
    if (!aggregates.rebuild(folderNames, request.remaining, &rewritten))
        return rolledBack(request, tools, moves, rewritten, std::nullopt);
    for (std::size_t i = 0; i < request.removed.size(); ++i) {
        try {
            finishItem(files[i], std::span<const Move>(moves).subspan(firstMove[i], firstMove[i + 1] - firstMove[i]));
        } catch (const std::exception&) {
            return rolledBack(request, tools, moves, rewritten, request.removed[i].sourceName);
        }
    }

    LibraryRemoval::Outcome outcome;
    outcome.removed = std::move(request.removed); // a copy of a clear-all's items took tens of milliseconds
    // The aggregates set aside are written afresh by undo, not put back.
    QSet<QString> setAsidePaths;
    for (const QString& path : setAside)
        setAsidePaths.insert(ResultTrash::standardized(path));
    outcome.undoMoves = std::move(moves);
    std::erase_if(outcome.undoMoves, [&](const Move& move) { return setAsidePaths.contains(move.original); });
    return outcome;
}

// The aggregates are moved away before they are written again: until the
// removal ends, or its moves are put back, a kill would leave them missing,
// and the next start rebuilds the channels named pending.
LibraryRemoval::Outcome removeAll(LibraryRemoval::Request& request, const LibraryRemoval::Tools& tools)
{
    // A channel with a text that could not be read keeps its aggregate as it is.
    const QStringList folderNames
        = ChannelAggregates::withEveryText(ChannelAggregates::distinctFolderNames(request.removed), request.remaining);
    const PendingAggregates pending(tools.directory);
    pending.add(folderNames);
    LibraryRemoval::Outcome outcome = removeAllOf(request, tools, folderNames);
    if (outcome.recoveryMoves.empty())
        pending.remove(folderNames);
    return outcome;
}

// Removes one item; false when it stays. Moves that could not be put back
// are left in `moves`.
bool removeOne(const ItemFiles& files, const LibraryRemoval::Tools& tools, std::vector<Move>& moves)
{
    if (!trashInto(files.toTrash, tools, moves))
        return false;
    if (tools.trashInSets)
        takeIdentities(moves, files);
    try {
        finishItem(files, moves);
        return true;
    } catch (const std::exception&) {
    }
    ResultTrash::readIdentities(moves, tools.statReader); // kept for recovery when they cannot go back
    try {
        ResultTrash::restore(moves, tools.statReader);
        moves.clear();
    } catch (const std::exception&) {
    }
    return false;
}

LibraryRemoval::Outcome removeEach(const LibraryRemoval::Request& request, LibraryRemoval::Tools tools)
{
    LibraryRemoval::Outcome outcome;
    const std::vector<ItemFiles> files = filesOfAll(request, tools);
    const std::unique_ptr<ResultTrash::Batch> batch = batchFor(trashedPathsOf(files), tools);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const HistoryItem& item = request.removed[i];
        std::vector<Move> moves;
        if (removeOne(files[i], tools, moves)) {
            outcome.removed.push_back(item);
            outcome.undoMoves.insert(outcome.undoMoves.end(), moves.begin(), moves.end());
            continue;
        }
        outcome.kept.push_back(item);
        if (!outcome.heldBack)
            outcome.heldBack = item.sourceName;
        if (!moves.empty()) {
            outcome.recoveryMoves.insert(outcome.recoveryMoves.end(), moves.begin(), moves.end());
            outcome.recoveryItems.push_back(item);
        }
    }
    // Each item's files are gone from the library already; a failed flush
    // leaves them where the moves put them, which the log tells.
    finished(batch.get());
    ResultTrash::readIdentities(outcome.undoMoves, tools.statReader);
    // The aggregates are rewritten in place from what is left, the kept items included.
    std::vector<HistoryItem> left = request.remaining;
    left.insert(left.end(), outcome.kept.begin(), outcome.kept.end());
    const ChannelAggregates aggregates(tools.mirror, tools.mirrorDirectory);
    const QStringList folderNames
        = ChannelAggregates::withEveryText(ChannelAggregates::distinctFolderNames(outcome.removed), left);
    if (!aggregates.rebuild(folderNames, left, nullptr))
        QuillmarshLog::history.error(QStringLiteral("HistoryStore: a channel aggregate could not be rebuilt after pruning."));
    return outcome;
}

// Puts the files back and writes the records whose file is missing; throws at
// the first step that fails.
void putEverythingBack(const LibraryRemoval::UndoRequest& request, const LibraryRemoval::Tools& tools)
{
    ResultTrash::restore(request.moves, tools.statReader);
    for (const HistoryItem& record : request.records) {
        if (!QFileInfo::exists(historyfile::filePath(tools.directory, record.id)))
            historyfile::writeItemFile(tools.directory, record);
    }
    for (const HistoryItem& record : request.records) {
        if (!historyfile::storedFileMatches(tools.directory, record))
            throw FileError(FileError::Kind::fileWriteFileExists);
    }
}

// The channel items as the list holds them once the records are back.
std::vector<HistoryItem> listedAfterUndo(const LibraryRemoval::UndoRequest& request)
{
    QSet<QUuid> listed;
    for (const HistoryItem& item : request.sharingAChannel)
        listed.insert(item.id);
    std::vector<HistoryItem> items = request.sharingAChannel;
    for (const HistoryItem& record : request.records) {
        if (!listed.contains(record.id))
            items.push_back(record);
    }
    library::sortNewestFirst(items);
    return items;
}

} // namespace

LibraryRemoval::UndoOutcome LibraryRemoval::undo(UndoRequest request, const Tools& tools)
{
    UndoOutcome outcome;
    // Once the records are back, their channels' aggregates are short of
    // them until they are rebuilt: a kill in between is mended at the next start.
    const QStringList folderNames = ChannelAggregates::distinctFolderNames(request.records);
    const PendingAggregates pending(tools.directory);
    pending.add(folderNames);
    try {
        putEverythingBack(request, tools);
        const ChannelAggregates aggregates(tools.mirror, tools.mirrorDirectory);
        const std::vector<HistoryItem> listed = listedAfterUndo(request);
        outcome.restored = aggregates.rebuild(
            ChannelAggregates::withEveryText(ChannelAggregates::distinctFolderNames(request.records), listed), listed,
            nullptr);
    } catch (const std::exception&) {
        outcome.restored = false;
    }
    if (outcome.restored) {
        pending.remove(folderNames);
        outcome.verified = std::move(request.records);
    } else {
        // Only what is on disk is listed again; the undo record keeps every record for the next try.
        std::copy_if(request.records.begin(), request.records.end(), std::back_inserter(outcome.verified),
            [&](const HistoryItem& record) { return historyfile::storedFileMatches(tools.directory, record); });
        outcome.stillPending = std::move(request.records);
    }
    library::sortNewestFirst(outcome.verified);
    return outcome;
}

LibraryRemoval::Outcome LibraryRemoval::run(Request request, const Tools& tools)
{
    return request.itemByItem ? removeEach(request, tools) : removeAll(request, tools);
}

std::vector<QStringList> LibraryRemoval::associatedFiles(const std::vector<HistoryItem>& items, const Tools& tools)
{
    std::vector<QStringList> lists;
    lists.reserve(items.size());
    if (tools.associatedFileURLs) {
        for (const HistoryItem& item : items)
            lists.push_back(tools.associatedFileURLs(item));
        return lists;
    }
    for (const std::optional<QString>& copy : tools.mirror->fileURLs(items, tools.mirrorDirectory))
        lists.push_back(copy ? QStringList{*copy} : QStringList{});
    return lists;
}

} // namespace qm
