// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/RunningAppListModel.h"

namespace qm {

int RunningAppListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant RunningAppListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const RunningAppEntry& entry = m_entries.at(index.row());
    switch (role) {
    case BundleIDRole:
        return entry.bundleID;
    case NameRole:
        return entry.name;
    case IconNameRole:
        return entry.icon.isNull() ? QString() : entry.iconName;
    default:
        return {};
    }
}

QHash<int, QByteArray> RunningAppListModel::roleNames() const
{
    return {{BundleIDRole, "bundleID"}, {NameRole, "name"}, {IconNameRole, "iconName"}};
}

void RunningAppListModel::setEntries(const QList<RunningAppEntry>& entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

} // namespace qm
