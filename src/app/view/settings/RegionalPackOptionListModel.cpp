// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionalPackOptionListModel.h"

#include "core/Localization.h"

namespace qm {

int RegionalPackOptionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant RegionalPackOptionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_options.size())
        return {};
    const RegionalPackOption& option = m_options.at(index.row());
    switch (role) {
    case ValueRole: return option.value;
    case TitleRole: return option.title;
    case DetailRole: return option.detail;
    case BadgeRole: return option.badge;
    case SelectedRole: return option.selected;
    case DimmedRole: return option.dimmed;
    case AccessibleValueRole:
        return localized(option.selected ? QStringLiteral("Selected") : QStringLiteral("Not selected"));
    default: return {};
    }
}

QHash<int, QByteArray> RegionalPackOptionListModel::roleNames() const
{
    return {{ValueRole, "value"},       {TitleRole, "title"},   {DetailRole, "detail"},
            {BadgeRole, "badge"},       {SelectedRole, "selected"}, {DimmedRole, "dimmed"},
            {AccessibleValueRole, "accessibleValue"}};
}

void RegionalPackOptionListModel::setOptions(const QList<RegionalPackOption>& options)
{
    if (options.size() != m_options.size()) {
        beginResetModel();
        m_options = options;
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < options.size(); ++row) {
        if (options.at(row) == m_options.at(row))
            continue;
        m_options[row] = options.at(row);
        emit dataChanged(index(int(row)), index(int(row)));
    }
}

} // namespace qm
