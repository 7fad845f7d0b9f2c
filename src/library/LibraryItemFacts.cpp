// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryItemFacts.h"

#include <QHash>

#include <utility>

namespace qm {

namespace {

// The item's fact, its folder numbered in `folderIds` (the next number the
// first time the folder is met).
LibraryItemFacts::Fact factOf(const HistoryItem& item, QHash<QUuid, int>& numbers, std::vector<QUuid>& folderIds)
{
    LibraryItemFacts::Fact fact{item.id, item.createdAt.toMSecsSinceEpoch(), LibraryItemFacts::noFolder, item.sourceType};
    if (!item.folderID)
        return fact;
    auto found = numbers.constFind(*item.folderID);
    if (found == numbers.cend()) {
        found = numbers.insert(*item.folderID, int(folderIds.size()));
        folderIds.push_back(*item.folderID);
    }
    fact.folder = *found;
    return fact;
}

} // namespace

LibraryItemFacts::LibraryItemFacts(const std::vector<HistoryItem>& items)
{
    m_facts.reserve(items.size());
    QHash<QUuid, int> numbers;
    for (const HistoryItem& item : items)
        m_facts.push_back(factOf(item, numbers, m_folderIds));
}

void LibraryItemFacts::takeAgainAt(const std::vector<std::size_t>& positions, const std::vector<HistoryItem>& items)
{
    QHash<QUuid, int> numbers;
    for (std::size_t i = 0; i < m_folderIds.size(); ++i)
        numbers.insert(m_folderIds[i], int(i));
    for (const std::size_t position : positions)
        m_facts[position] = factOf(items[position], numbers, m_folderIds);
    // The folders in the order first met, as a pass over the items gives
    // them, without those no item is in any more.
    std::vector<int> renumbered(m_folderIds.size(), noFolder);
    std::vector<QUuid> met;
    for (Fact& fact : m_facts) {
        if (fact.folder == noFolder)
            continue;
        int& number = renumbered[std::size_t(fact.folder)];
        if (number == noFolder) {
            number = int(met.size());
            met.push_back(m_folderIds[std::size_t(fact.folder)]);
        }
        fact.folder = number;
    }
    m_folderIds = std::move(met);
}

} // namespace qm
