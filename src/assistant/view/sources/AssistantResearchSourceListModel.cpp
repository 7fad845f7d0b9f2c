// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantResearchSourceListModel.h"

namespace qm {

namespace {

// Describes the source list to the RowListModel base: which row field each role reads and its name
// in QML, where the checked field appears as "chosen". New rows arrive whole through setRows and
// are replaced by their id.
const AssistantResearchSourceListModel::RowRoles& sourceRoles()
{
    using Model = AssistantResearchSourceListModel;
    // Built on the first call, then shared by each later model of this type.
    static const Model::RowRoles roles{
        Model::idField(Model::IdRole, "sourceID", &Model::Row::id),
        Model::field(Model::TitleRole, "title", &Model::Row::title),
        Model::field(Model::AuthorRole, "author", &Model::Row::author),
        Model::field(Model::CheckedRole, "chosen", &Model::Row::checked),
    };
    return roles;
}

} // namespace

AssistantResearchSourceListModel::AssistantResearchSourceListModel(QObject* parent)
    : RowListModel(sourceRoles(), parent)
{
}

void AssistantResearchSourceListModel::setRows(std::vector<Row> rows)
{
    replaceRowsByID(std::move(rows));
}

} // namespace qm
