// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchDossierListModel.h"

namespace qm {

namespace {

// Lists research rows by id, title, summary and selection through one role table shared by all
// instances.
const ResearchDossierListModel::RowRoles& dossierRoles()
{
    using Model = ResearchDossierListModel;
    static const Model::RowRoles roles{
        Model::idField(Model::DossierIDRole, "dossierID", &Model::Row::id),
        Model::field(Model::TitleRole, "title", &Model::Row::title),
        Model::field(Model::SummaryRole, "summary", &Model::Row::summary),
        Model::field(Model::SelectedRole, "selected", &Model::Row::selected),
    };
    return roles;
}

} // namespace

ResearchDossierListModel::ResearchDossierListModel(QObject* parent)
    : RowListModel(dossierRoles(), parent)
{
}

void ResearchDossierListModel::setRows(std::vector<Row> rows)
{
    // Rows are matched by their id, so a changed title or selection can update a row without
    // resetting the list.
    replaceRowsByID(std::move(rows));
}

} // namespace qm
