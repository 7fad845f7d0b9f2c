// SPDX-License-Identifier: GPL-3.0-or-later
#include "example/ExampleJobStepsModel.h"

namespace qm::test {

// Serves a stored list of steps to a view as flat rows, one role per field. Replacing the list
// happens between the two reset calls, so an attached view drops its old rows and reads the new
// ones afterwards.
int ExampleJobStepsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_steps.size());
}

QVariant ExampleJobStepsModel::data(const QModelIndex& index, int role) const
{
    // An index outside the current rows gets an empty value, which keeps the at() below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ExampleJobStep& step = m_steps.at(index.row());
    switch (role) {
    case TitleRole: return step.title;
    case DoneRole: return step.done;
    default: return {};
    }
}

QHash<int, QByteArray> ExampleJobStepsModel::roleNames() const
{
    return {{TitleRole, "title"}, {DoneRole, "done"}};
}

void ExampleJobStepsModel::setSteps(const QList<ExampleJobStep>& steps)
{
    beginResetModel();
    m_steps = steps;
    endResetModel();
}

} // namespace qm::test
