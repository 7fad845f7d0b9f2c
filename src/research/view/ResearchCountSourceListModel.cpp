// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchCountSourceListModel.h"

namespace qm {

namespace {

// Supplies the label and count lines of one stored count as a list model. The role table is a
// function-local static, built on first use and shared by every instance, and the constructor
// hands it to the base together with the rows.
const ResearchCountSourceListModel::RowRoles& countSourceRoles()
{
    using Model = ResearchCountSourceListModel;
    static const Model::RowRoles roles{
        Model::field(Model::LabelRole, "label", &Model::Row::label),
        Model::field(Model::CountRole, "count", &Model::Row::count),
    };
    return roles;
}

} // namespace

ResearchCountSourceListModel::ResearchCountSourceListModel(std::vector<Row> rows, QObject* parent)
    : RowListModel(countSourceRoles(), parent, std::move(rows))
{
}

} // namespace qm
