// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/RunningAppListModel.h"

namespace qm {

namespace {

const RunningAppListModel::RowRoles& runningAppRoles()
{
    using Model = RunningAppListModel;
    static const Model::RowRoles roles{
        Model::field(Model::BundleIDRole, "bundleID", &RunningAppEntry::bundleID),
        Model::field(Model::NameRole, "name", &RunningAppEntry::name),
        // A program without an icon shows none, whatever name it gives.
        {Model::IconNameRole, "iconName",
         [](const RunningAppEntry& entry) { return QVariant(entry.icon.isNull() ? QString() : entry.iconName); }},
    };
    return roles;
}

} // namespace

RunningAppListModel::RunningAppListModel(QObject* parent) : RowListModel(runningAppRoles(), parent) {}

void RunningAppListModel::setEntries(const QList<RunningAppEntry>& entries)
{
    resetRows({entries.begin(), entries.end()});
}

} // namespace qm
