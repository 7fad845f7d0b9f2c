// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryListRows.h"

#include <algorithm>

namespace qm {

namespace {

// Turns the shown positions into list rows in two steps: libraryFolderGroups gathers the positions
// by folder and sorts them, then libraryListRows writes a header for each group, the items of the
// expanded ones, and last the items without a folder. A position indexes both the store's items
// and the facts, so the two must describe the same items in the same order. The rows point into
// `items` and hold only while its elements stay in place.
LibraryListRow itemRow(const HistoryItem& item, const QUuid& id, bool indented)
{
    LibraryListRow row;
    row.id = id;
    row.item = &item;
    row.indented = indented;
    return row;
}

LibraryListRow folderRow(const LibraryFolderGroup& group, const std::vector<HistoryItem>& items, bool expanded)
{
    LibraryListRow row;
    row.isFolder = true;
    row.id = group.id;
    row.named = &items[group.named];
    // The front is the newest item only because the group was sorted before; a group without
    // positions must not come here.
    row.newest = &items[group.positions.front()];
    row.itemCount = static_cast<int>(group.positions.size());
    row.expanded = expanded;
    return row;
}

} // namespace

std::vector<LibraryFolderGroup> libraryFolderGroups(
    const LibraryItemFacts& facts, const std::vector<std::size_t>& shown)
{
    std::vector<LibraryFolderGroup> groups;
    // Indexed by the facts' folder number; -1 means that no group was made for the folder yet.
    std::vector<int> groupOfFolder(facts.folderIds().size(), -1);
    for (const std::size_t position : shown) {
        const int folder = facts[position].folder;
        if (folder == LibraryItemFacts::noFolder)
            continue;
        int& group = groupOfFolder[std::size_t(folder)];
        if (group < 0) {
            group = int(groups.size());
            // The naming position is fixed here, before the sorting. With 4 and then 7 shown from
            // one folder and 7 the newer, the label still comes from 4, while the positions become
            // 7, 4.
            groups.push_back({facts.folderIds()[std::size_t(folder)], position, {}});
        }
        groups[std::size_t(group)].positions.push_back(position);
    }
    const auto newerFirst = [&facts](std::size_t a, std::size_t b) { return facts[a].createdMs > facts[b].createdMs; };
    // The store lists its items newest first: a group in the store's order
    // is sorted already.
    for (auto& group : groups) {
        if (!std::is_sorted(group.positions.begin(), group.positions.end(), newerFirst))
            std::stable_sort(group.positions.begin(), group.positions.end(), newerFirst);
    }
    // Every group made here has an item; an empty one would count as the most
    // distant past and sort last.
    std::stable_sort(groups.begin(), groups.end(), [&](const LibraryFolderGroup& a, const LibraryFolderGroup& b) {
        if (a.positions.empty() || b.positions.empty())
            return !a.positions.empty() && b.positions.empty();
        return newerFirst(a.positions.front(), b.positions.front());
    });
    return groups;
}

std::vector<LibraryListRow> libraryListRows(const std::vector<HistoryItem>& items, const LibraryItemFacts& facts,
    const std::vector<std::size_t>& shown, const QSet<QUuid>& expandedFolders)
{
    const std::vector<LibraryFolderGroup> groups = libraryFolderGroups(facts, shown);
    std::size_t inFolders = 0;
    std::size_t expandedRows = 0;
    for (const auto& group : groups) {
        inFolders += group.positions.size();
        if (expandedFolders.contains(group.id))
            expandedRows += group.positions.size();
    }
    std::vector<LibraryListRow> rows;
    // With 10 items shown and folders of 3 and 4 items, only the first expanded, this is 2 + 3 +
    // 10 - 7 = 8 rows. A shown item is in at most one group, so the subtraction cannot wrap.
    rows.reserve(groups.size() + expandedRows + shown.size() - inFolders);
    for (const auto& group : groups) {
        const bool expanded = expandedFolders.contains(group.id);
        rows.push_back(folderRow(group, items, expanded));
        if (!expanded)
            continue;
        for (const std::size_t position : group.positions)
            rows.push_back(itemRow(items[position], facts[position].id, true));
    }
    for (const std::size_t position : shown) {
        if (facts[position].folder == LibraryItemFacts::noFolder)
            rows.push_back(itemRow(items[position], facts[position].id, false));
    }
    return rows;
}

} // namespace qm
