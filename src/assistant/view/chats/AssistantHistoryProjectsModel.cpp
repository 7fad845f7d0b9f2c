// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHistoryProjectsModel.h"

namespace qm {

namespace {

// Offers project labels to QML through a single role and a role table built once; setLabels leaves
// it to the base class to compare the new labels with the rows held.
const AssistantHistoryProjectsModel::RowRoles& projectRoles()
{
    static const AssistantHistoryProjectsModel::RowRoles roles{
        {AssistantHistoryProjectsModel::LabelRole, "label", [](const QString& label) { return QVariant(label); }},
    };
    return roles;
}

} // namespace

AssistantHistoryProjectsModel::AssistantHistoryProjectsModel(QObject* parent) : RowListModel(projectRoles(), parent) {}

void AssistantHistoryProjectsModel::setLabels(const QStringList& labels)
{
    resetRowsWhenChanged(labels);
}

} // namespace qm
