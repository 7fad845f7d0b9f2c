// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/EngineChoicesModel.h"

namespace qm {

int EngineChoicesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_choices.size());
}

QVariant EngineChoicesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Choice& choice = m_choices.at(index.row());
    switch (role) {
    case ModelIdRole: return choice.modelId;
    case TitleRole: return choice.title;
    case CheckedRole: return choice.checked;
    default: return {};
    }
}

QHash<int, QByteArray> EngineChoicesModel::roleNames() const
{
    return {{ModelIdRole, "modelId"}, {TitleRole, "title"}, {CheckedRole, "current"}};
}

void EngineChoicesModel::setChoices(const QList<Choice>& choices)
{
    if (choices == m_choices)
        return;
    beginResetModel();
    m_choices = choices;
    endResetModel();
}

} // namespace qm
