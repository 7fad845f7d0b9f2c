// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantRecentRowsModel.h"

namespace qm {

namespace {

// Maps the fields of a recent row to the role names QML reads, and hands new rows to the shared
// list base, which does the comparing and resetting. The table is built once, on first use. The
// enabled flag is named rowEnabled, apart from the enabled property of QML items.
const AssistantRecentRowsModel::RowRoles& recentRoles()
{
    using Model = AssistantRecentRowsModel;
    using Row = AssistantRecentRow;
    static const Model::RowRoles roles{
        Model::field(Model::KeyRole, "key", &Row::key),
        Model::field(Model::TitleRole, "title", &Row::title),
        Model::field(Model::KindRole, "kindText", &Row::kindText),
        Model::field(Model::SymbolRole, "symbol", &Row::symbol),
        Model::field(Model::TintRole, "tint", &Row::tint),
        Model::field(Model::DateRole, "dateText", &Row::dateText),
        Model::field(Model::EnabledRole, "rowEnabled", &Row::enabled),
    };
    return roles;
}

} // namespace

AssistantRecentRowsModel::AssistantRecentRowsModel(QObject* parent) : RowListModel(recentRoles(), parent) {}

void AssistantRecentRowsModel::setRows(const QList<AssistantRecentRow>& rows)
{
    resetRowsWhenChanged(rows);
}

} // namespace qm
