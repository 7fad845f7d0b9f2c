// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/LibraryItemFacts.h"
#include "library/view/LibraryListRow.h"

#include <QSet>
#include <QUuid>

#include <vector>

namespace qm {

// One folder group of the list: its id, the item its label comes from and
// its items (their places in the store's items), newest first.
struct LibraryFolderGroup {
    QUuid id;
    std::size_t named = 0;
    std::vector<std::size_t> positions;
};

// The folder groups of the shown items (`shown`: their places in `items`,
// whose facts are `facts`, in list order): items grouped by folder id, each
// group sorted newest first, the groups sorted by their newest item, newest
// first. Both sorts are stable. A group is named after the folder name of
// its first item in `shown`.
std::vector<LibraryFolderGroup> libraryFolderGroups(
    const LibraryItemFacts& facts, const std::vector<std::size_t>& shown);

// The rows of the list: each folder header followed, when the folder is in
// `expandedFolders`, by its items indented; then the items without a folder in
// the order of `shown`.
std::vector<LibraryListRow> libraryListRows(const std::vector<HistoryItem>& items, const LibraryItemFacts& facts,
    const std::vector<std::size_t>& shown, const QSet<QUuid>& expandedFolders);

} // namespace qm
