// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchCountSourceListModel.h"

namespace qm {

ResearchCountSourceListModel::ResearchCountSourceListModel(std::vector<Row> rows, QObject* parent)
    : QAbstractListModel(parent), m_rows(std::move(rows))
{
}

int ResearchCountSourceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ResearchCountSourceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case LabelRole:
        return row.label;
    case CountRole:
        return row.count;
    default:
        return {};
    }
}

QHash<int, QByteArray> ResearchCountSourceListModel::roleNames() const
{
    return {{LabelRole, "label"}, {CountRole, "count"}};
}

} // namespace qm
