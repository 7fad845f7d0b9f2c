// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/OfferedModelsModel.h"

namespace qm {

namespace {

// Ties each role to its QML name and row field; the constructor hands this table to RowListModel,
// which does the rest.
const OfferedModelsModel::RowRoles& offeredRoles()
{
    using Model = OfferedModelsModel;
    // Static, so the table is built on the first call and the returned reference stays valid for
    // later models.
    static const Model::RowRoles roles{
        Model::field(Model::ModelIdRole, "modelId", &OfferedModelRow::modelId),
        Model::field(Model::TitleRole, "title", &OfferedModelRow::title),
        Model::field(Model::DetailRole, "detail", &OfferedModelRow::detail),
        Model::field(Model::SelectedRole, "selected", &OfferedModelRow::selected),
    };
    return roles;
}

} // namespace

OfferedModelsModel::OfferedModelsModel(QObject* parent) : RowListModel(offeredRoles(), parent) {}

void OfferedModelsModel::setRows(const QList<Row>& rows)
{
    resetRowsWhenChanged(rows);
}

} // namespace qm
