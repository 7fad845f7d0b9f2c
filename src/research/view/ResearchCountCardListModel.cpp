// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchCountCardListModel.h"

namespace qm {

int ResearchCountCardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ResearchCountCardListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case CountIDRole:
        return row.id.toString(QUuid::WithoutBraces);
    case TermRole:
        return row.term;
    case CaseRole:
        return row.caseLabel;
    case TotalRole:
        return row.total;
    default:
        return {};
    }
}

QHash<int, QByteArray> ResearchCountCardListModel::roleNames() const
{
    return {{CountIDRole, "countID"}, {TermRole, "term"}, {CaseRole, "caseLabel"}, {TotalRole, "total"}};
}

QStringList ResearchCountCardListModel::sourceLabels(int row) const
{
    return row >= 0 && row < count() ? m_rows[static_cast<std::size_t>(row)].sourceLabels : QStringList();
}

QStringList ResearchCountCardListModel::sourceCounts(int row) const
{
    return row >= 0 && row < count() ? m_rows[static_cast<std::size_t>(row)].sourceCounts : QStringList();
}

void ResearchCountCardListModel::setRows(std::vector<Row> rows)
{
    if (rows == m_rows)
        return;
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace qm
