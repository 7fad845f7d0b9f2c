// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantResearchCollectionListModel.h"

#include "UpdateListRows.h"

namespace qm {

int AssistantResearchCollectionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant AssistantResearchCollectionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IdRole:
        return row.id.toString(QUuid::WithoutBraces);
    case TitleRole:
        return row.title;
    case DetailRole:
        return row.detail;
    case InThisChatRole:
        return row.inThisChat;
    default:
        return {};
    }
}

QHash<int, QByteArray> AssistantResearchCollectionListModel::roleNames() const
{
    return {{IdRole, "collectionID"}, {TitleRole, "title"}, {DetailRole, "detail"}, {InThisChatRole, "inThisChat"}};
}

void AssistantResearchCollectionListModel::setRows(std::vector<Row> rows)
{
    updateListRows(*this, m_rows, std::move(rows), [](const Row& row) { return row.id; },
                   [this](const auto& replace) {
                       beginResetModel();
                       replace();
                       endResetModel();
                   });
}

} // namespace qm
