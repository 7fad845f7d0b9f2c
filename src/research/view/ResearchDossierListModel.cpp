// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchDossierListModel.h"

#include <algorithm>

namespace qm {

int ResearchDossierListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ResearchDossierListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case DossierIDRole:
        return row.id.toString(QUuid::WithoutBraces);
    case TitleRole:
        return row.title;
    case SummaryRole:
        return row.summary;
    case SelectedRole:
        return row.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> ResearchDossierListModel::roleNames() const
{
    return {{DossierIDRole, "dossierID"}, {TitleRole, "title"}, {SummaryRole, "summary"}, {SelectedRole, "selected"}};
}

void ResearchDossierListModel::setRows(std::vector<Row> rows)
{
    if (rows == m_rows)
        return;
    const bool sameIDs = rows.size() == m_rows.size()
                         && std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                       [](const Row& a, const Row& b) { return a.id == b.id; });
    if (sameIDs) {
        m_rows = std::move(rows);
        emit dataChanged(index(0), index(count() - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit countChanged();
}

} // namespace qm
