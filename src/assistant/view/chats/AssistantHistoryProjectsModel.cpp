// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHistoryProjectsModel.h"

namespace qm {

int AssistantHistoryProjectsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_labels.size());
}

QVariant AssistantHistoryProjectsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || role != LabelRole)
        return {};
    return m_labels.at(index.row());
}

QHash<int, QByteArray> AssistantHistoryProjectsModel::roleNames() const
{
    return {{LabelRole, "label"}};
}

void AssistantHistoryProjectsModel::setLabels(const QStringList& labels)
{
    if (labels == m_labels)
        return;
    beginResetModel();
    m_labels = labels;
    endResetModel();
}

} // namespace qm
