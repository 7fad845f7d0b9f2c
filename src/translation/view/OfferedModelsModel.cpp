// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/OfferedModelsModel.h"

namespace qm {

int OfferedModelsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OfferedModelsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case ModelIdRole: return row.modelId;
    case TitleRole: return row.title;
    case DetailRole: return row.detail;
    case SelectedRole: return row.selected;
    default: return {};
    }
}

QHash<int, QByteArray> OfferedModelsModel::roleNames() const
{
    return {{ModelIdRole, "modelId"}, {TitleRole, "title"}, {DetailRole, "detail"}, {SelectedRole, "selected"}};
}

void OfferedModelsModel::setRows(const QList<Row>& rows)
{
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

} // namespace qm
