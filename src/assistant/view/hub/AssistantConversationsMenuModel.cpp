// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantConversationsMenuModel.h"

#include "AssistantHistoryConversationsModel.h"

#include <algorithm>

namespace qm {

// Turns the store's chats into menu rows and serves them to the view. entries() keeps no state: it
// sorts pointers, so the caller's vector keeps its order and no chat is copied, and returns one
// row for each chat. setEntries() puts such a list in place and tells the view what changed, and
// data() reads from it by role.
std::vector<AssistantConversationsMenuModel::Entry>
AssistantConversationsMenuModel::entries(const std::vector<AssistantConversation>& conversations,
                                         const std::optional<QUuid>& selected, bool generating)
{
    std::vector<const AssistantConversation*> ordered;
    for (const auto& conversation : conversations)
        ordered.push_back(&conversation);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->updatedAt > b->updatedAt; });
    std::vector<Entry> made;
    for (const AssistantConversation* conversation : ordered) {
        // An empty `selected` equals no id, so nothing is checked then, and while an answer is
        // generating each row is disabled.
        const bool isSelected = selected == conversation->id;
        made.push_back({conversation->id, shownTitle(conversation->title), isSelected, !generating || isSelected});
    }
    return made;
}

QString AssistantConversationsMenuModel::shownTitle(const QString& storedTitle)
{
    return AssistantHistoryConversationsModel::shownTitle(storedTitle);
}

void AssistantConversationsMenuModel::setEntries(std::vector<Entry> entries)
{
    if (entries == m_entries)
        return;
    // With an equal count the rows stay and only their data is announced, so the view can keep its
    // delegates. A different count, such as 3 rows becoming 4, resets the model.
    if (entries.size() == m_entries.size()) {
        m_entries = std::move(entries);
        if (!m_entries.empty())
            emit dataChanged(index(0), index(static_cast<int>(m_entries.size()) - 1));
        return;
    }
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int AssistantConversationsMenuModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant AssistantConversationsMenuModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IdRole: return entry.id.toString(QUuid::WithoutBraces);
    case TitleRole: return entry.title;
    case CheckedRole: return entry.checked;
    case EnabledRole: return entry.enabled;
    default: return {};
    }
}

QHash<int, QByteArray> AssistantConversationsMenuModel::roleNames() const
{
    // QML delegates use these names, so a change here has to be made there as well.
    return {{IdRole, "conversationID"}, {TitleRole, "conversationTitle"}, {CheckedRole, "isSelected"}, {EnabledRole, "isAvailable"}};
}

} // namespace qm
