// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryItemFacts.h"

#include <QHash>

namespace qm {

LibraryItemFacts::LibraryItemFacts(const std::vector<HistoryItem>& items)
{
    m_facts.reserve(items.size());
    QHash<QUuid, int> numbers;
    for (const HistoryItem& item : items) {
        // An item without a folder keeps `noFolder`.
        Fact fact{item.id, item.createdAt.toMSecsSinceEpoch(), noFolder, item.sourceType};
        if (item.folderID) {
            auto found = numbers.constFind(*item.folderID);
            if (found == numbers.cend()) {
                // A folder's number is its position in `m_folderIds`, read before the id is
                // appended: items in folders A, B, A get 0, 1, 0.
                found = numbers.insert(*item.folderID, int(m_folderIds.size()));
                m_folderIds.push_back(*item.folderID);
            }
            fact.folder = *found;
        }
        m_facts.push_back(fact);
    }
}

} // namespace qm
