// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantResearchCollectionListModel.h"

namespace qm {

namespace {

// Ties each role of the collection list to the row field it reads and the name QML knows it by,
// and hands that table to the RowListModel base. New rows arrive whole through setRows, which
// leaves the replacement by id to the base.
const AssistantResearchCollectionListModel::RowRoles& collectionRoles()
{
    using Model = AssistantResearchCollectionListModel;
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const Model::RowRoles roles{
        Model::idField(Model::IdRole, "collectionID", &Model::Row::id),
        Model::field(Model::TitleRole, "title", &Model::Row::title),
        Model::field(Model::DetailRole, "detail", &Model::Row::detail),
        Model::field(Model::InThisChatRole, "inThisChat", &Model::Row::inThisChat),
    };
    return roles;
}

} // namespace

AssistantResearchCollectionListModel::AssistantResearchCollectionListModel(QObject* parent)
    : RowListModel(collectionRoles(), parent)
{
}

void AssistantResearchCollectionListModel::setRows(std::vector<Row> rows)
{
    replaceRowsByID(std::move(rows));
}

} // namespace qm
