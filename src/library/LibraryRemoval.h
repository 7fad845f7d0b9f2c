// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/FileIdentity.h"
#include "library/HistoryItem.h"
#include "library/ResultTrash.h"
#include "library/TranscriptMirror.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

// The file work of removing library items: their records, readable copies and
// channel aggregates go to the Trash, or are unlinked when they are links (the
// Trash refuses links and a link is never followed). Runs on the store's
// worker; touches no store state and reports what became of each item.
class LibraryRemoval {
public:
    // What one removal works with.
    struct Tools {
        QString directory;       // the record folder
        QString mirrorDirectory; // the readable mirror's root
        std::shared_ptr<TranscriptMirror> mirror;
        std::function<QStringList(const HistoryItem&)> associatedFileURLs; // empty: the mirror's copies
        ResultTrash::MoveOperation trashOperation;
        FileStatReader statReader;
        // trashOperation is the home Trash's own move: a removal of many
        // files moves them in sets (ResultTrash::Batch) instead.
        bool trashInSets = false;
    };

    struct Request {
        std::vector<HistoryItem> removed;   // in library order
        std::vector<HistoryItem> remaining; // what the aggregates are rebuilt from
        // The record files the load read for an id other than its own, which
        // goes too.
        QHash<QUuid, QStringList> recordFiles;
        // Each item on its own: one that cannot be removed stays and the rest
        // go. Otherwise all or nothing, rolled back at the first failure.
        bool itemByItem = false;
    };

    struct Outcome {
        std::vector<HistoryItem> removed; // no file of these is left
        std::vector<HistoryItem> kept;    // still on disk, to be listed again
        std::vector<ResultTrash::Move> undoMoves;
        // The moves that could not be put back, and their items.
        std::vector<ResultTrash::Move> recoveryMoves;
        std::vector<HistoryItem> recoveryItems;
        std::optional<QString> heldBack; // the source name of the first item that could not be removed
    };

    static Outcome run(Request request, const Tools& tools);

    // Undoing a removal: its moves are put back, the records whose file is
    // missing are written again, every record is verified on disk and the
    // aggregates of their channels are rebuilt.
    struct UndoRequest {
        std::vector<HistoryItem> records;         // the undo record's items, in library order
        std::vector<ResultTrash::Move> moves;     // the undo record's moved files
        std::vector<HistoryItem> sharingAChannel; // the listed items of the records' channels, in library order
    };

    struct UndoOutcome {
        bool restored = false;             // every step succeeded
        std::vector<HistoryItem> verified; // the records whose file decodes to them, newest first
        // The records that stay in the undo record after a failure, in their
        // order; empty once everything was restored.
        std::vector<HistoryItem> stillPending;
    };

    static UndoOutcome undo(UndoRequest request, const Tools& tools);

    // The readable copies (or other files the tools name) of each item, in
    // the items' order; the mirror is listed once for all of them.
    static std::vector<QStringList> associatedFiles(const std::vector<HistoryItem>& items, const Tools& tools);
};

} // namespace qm
