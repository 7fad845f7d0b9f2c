// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantResearchSourceListModel.h"

#include "UpdateListRows.h"

namespace qm {

int AssistantResearchSourceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant AssistantResearchSourceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IdRole:
        return row.id.toString(QUuid::WithoutBraces);
    case TitleRole:
        return row.title;
    case AuthorRole:
        return row.author;
    case CheckedRole:
        return row.checked;
    default:
        return {};
    }
}

QHash<int, QByteArray> AssistantResearchSourceListModel::roleNames() const
{
    return {{IdRole, "sourceID"}, {TitleRole, "title"}, {AuthorRole, "author"}, {CheckedRole, "chosen"}};
}

void AssistantResearchSourceListModel::setRows(std::vector<Row> rows)
{
    updateListRows(*this, m_rows, std::move(rows), [](const Row& row) { return row.id; },
                   [this](const auto& replace) {
                       beginResetModel();
                       replace();
                       endResetModel();
                   });
}

} // namespace qm
