// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/ResultTrash.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm {

// The library's one level of undo: the last removal, the records it removed
// and the files it moved to the Trash. Lives in memory only.
struct PendingUndo {
    QUuid id = QUuid::createUuid();
    QString label; // already in the interface language
    std::vector<HistoryItem> items;
    std::optional<QString> trashedFolderURL;
    std::optional<QString> trashedFolderOriginal;
    std::vector<ResultTrash::Move> movedFiles;
    QDateTime createdAt;

    bool operator==(const PendingUndo&) const = default;
};

} // namespace qm
