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
    case SourcesRole:
        return QVariant::fromValue(m_sources[static_cast<std::size_t>(index.row())]);
    default:
        return {};
    }
}

QHash<int, QByteArray> ResearchCountCardListModel::roleNames() const
{
    return {{CountIDRole, "countID"}, {TermRole, "term"}, {CaseRole, "caseLabel"}, {TotalRole, "total"}, {SourcesRole, "sources"}};
}

void ResearchCountCardListModel::setRows(std::vector<Row> rows)
{
    if (rows == m_rows)
        return;
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    // The old lists go once the delegates that show them have gone.
    for (ResearchCountSourceListModel* old : m_sources)
        old->deleteLater();
    m_sources.clear();
    for (const Row& row : m_rows)
        m_sources.push_back(new ResearchCountSourceListModel(row.sources, this));
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace qm
