// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/JobSheetChoiceListModel.h"

#include <algorithm>

namespace qm {

namespace {

const JobSheetChoiceListModel::RowRoles& choiceRoles()
{
    using Model = JobSheetChoiceListModel;
    static const Model::RowRoles roles{
        Model::field(Model::ValueRole, "value", &JobSheetChoice::value),
        Model::field(Model::TitleRole, "title", &JobSheetChoice::title),
    };
    return roles;
}

} // namespace

JobSheetChoiceListModel::JobSheetChoiceListModel(QObject* parent) : RowListModel(choiceRoles(), parent) {}

void JobSheetChoiceListModel::setChoices(const QList<JobSheetChoice>& choices)
{
    resetRowsWhenChanged(choices);
}

int JobSheetChoiceListModel::indexOf(const QString& value) const
{
    const auto found = std::ranges::find(rows(), value, &JobSheetChoice::value);
    return found == rows().end() ? -1 : int(found - rows().begin());
}

QString JobSheetChoiceListModel::valueAt(int row) const
{
    const JobSheetChoice* choice = rowAt(index(row));
    return choice ? choice->value : QString();
}

QString JobSheetChoiceListModel::titleAt(int row) const
{
    const JobSheetChoice* choice = rowAt(index(row));
    return choice ? choice->title : QString();
}

} // namespace qm
