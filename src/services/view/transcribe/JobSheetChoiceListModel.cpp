// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/JobSheetChoiceListModel.h"

#include <utility>

namespace qm {

int JobSheetChoiceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_choices.size());
}

QVariant JobSheetChoiceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_choices.size())
        return {};
    const JobSheetChoice& choice = m_choices.at(index.row());
    if (role == ValueRole)
        return choice.value;
    if (role == TitleRole)
        return choice.title;
    return {};
}

QHash<int, QByteArray> JobSheetChoiceListModel::roleNames() const
{
    return {{ValueRole, "value"}, {TitleRole, "title"}};
}

void JobSheetChoiceListModel::setChoices(QList<JobSheetChoice> choices)
{
    if (choices == m_choices)
        return;
    beginResetModel();
    m_choices = std::move(choices);
    endResetModel();
}

int JobSheetChoiceListModel::indexOf(const QString& value) const
{
    for (int row = 0; row < m_choices.size(); ++row) {
        if (m_choices.at(row).value == value)
            return row;
    }
    return -1;
}

QString JobSheetChoiceListModel::valueAt(int row) const
{
    return row >= 0 && row < m_choices.size() ? m_choices.at(row).value : QString();
}

QString JobSheetChoiceListModel::titleAt(int row) const
{
    return row >= 0 && row < m_choices.size() ? m_choices.at(row).title : QString();
}

} // namespace qm
