// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantRecentRowsModel.h"

namespace qm {

int AssistantRecentRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AssistantRecentRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const AssistantRecentRow& row = m_rows.at(index.row());
    switch (role) {
    case KeyRole: return row.key;
    case TitleRole: return row.title;
    case KindRole: return row.kindText;
    case SymbolRole: return row.symbol;
    case TintRole: return row.tint;
    case DateRole: return row.dateText;
    case EnabledRole: return row.enabled;
    default: return {};
    }
}

QHash<int, QByteArray> AssistantRecentRowsModel::roleNames() const
{
    return {{KeyRole, "key"},       {TitleRole, "title"}, {KindRole, "kindText"},     {SymbolRole, "symbol"},
            {TintRole, "tint"},     {DateRole, "dateText"}, {EnabledRole, "rowEnabled"}};
}

void AssistantRecentRowsModel::setRows(QList<AssistantRecentRow> rows)
{
    if (rows == m_rows)
        return;
    const bool sameCount = rows.size() == m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (!sameCount)
        emit countChanged();
}

} // namespace qm
