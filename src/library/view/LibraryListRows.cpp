// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryListRows.h"

#include <QHash>

#include <algorithm>

namespace qm {

namespace {

bool newerFirst(const HistoryItem* a, const HistoryItem* b)
{
    return a->createdAt > b->createdAt;
}

LibraryListRow itemRow(const HistoryItem& item, bool indented)
{
    LibraryListRow row;
    row.id = item.id;
    row.title = item.sourceName;
    row.source = item.sourceType;
    row.createdAt = item.createdAt;
    row.folderID = item.folderID.value_or(QUuid());
    row.indented = indented;
    return row;
}

LibraryListRow folderRow(const LibraryFolderGroup& group, bool expanded)
{
    LibraryListRow row;
    row.isFolder = true;
    row.id = group.id;
    row.folderID = group.id;
    row.title = group.name;
    row.createdAt = group.items.front()->createdAt;
    row.itemCount = static_cast<int>(group.items.size());
    row.expanded = expanded;
    return row;
}

} // namespace

std::vector<LibraryFolderGroup> libraryFolderGroups(const std::vector<const HistoryItem*>& filtered,
                                                    const QString& fallbackName)
{
    std::vector<LibraryFolderGroup> groups;
    QHash<QUuid, std::size_t> groupIndex;
    for (const HistoryItem* item : filtered) {
        if (!item->folderID)
            continue;
        auto found = groupIndex.constFind(*item->folderID);
        if (found == groupIndex.cend()) {
            found = groupIndex.insert(*item->folderID, groups.size());
            groups.push_back({*item->folderID, item->folderName.value_or(fallbackName), {}});
        }
        groups[*found].items.push_back(item);
    }
    for (auto& group : groups)
        std::stable_sort(group.items.begin(), group.items.end(), newerFirst);
    // Every group made here has an item; an empty one would count as the most
    // distant past and sort last.
    std::stable_sort(groups.begin(), groups.end(), [](const LibraryFolderGroup& a, const LibraryFolderGroup& b) {
        if (a.items.empty() || b.items.empty())
            return !a.items.empty() && b.items.empty();
        return newerFirst(a.items.front(), b.items.front());
    });
    return groups;
}

std::vector<LibraryListRow> libraryListRows(const std::vector<const HistoryItem*>& filtered,
                                            const QSet<QUuid>& expandedFolders, const QString& fallbackName)
{
    std::vector<LibraryListRow> rows;
    rows.reserve(filtered.size());
    for (const auto& group : libraryFolderGroups(filtered, fallbackName)) {
        const bool expanded = expandedFolders.contains(group.id);
        rows.push_back(folderRow(group, expanded));
        if (!expanded)
            continue;
        for (const HistoryItem* item : group.items)
            rows.push_back(itemRow(*item, true));
    }
    for (const HistoryItem* item : filtered) {
        if (!item->folderID)
            rows.push_back(itemRow(*item, false));
    }
    return rows;
}

} // namespace qm
