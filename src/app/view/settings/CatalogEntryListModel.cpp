// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogEntryListModel.h"

namespace qm {

namespace {

// Named apart from the option row's own properties, so a delegate can
// declare them as required properties.
const CatalogEntryListModel::RowRoles& entryRoles()
{
    using Model = CatalogEntryListModel;
    static const Model::RowRoles roles{
        Model::field(Model::valueRole, "entryValue", &CatalogEntry::value),
        Model::field(Model::titleRole, "entryTitle", &CatalogEntry::title),
        Model::field(Model::detailRole, "entryDetail", &CatalogEntry::detail),
        {Model::badgeRole, "entryBadge",
         [](const CatalogEntry& entry) { return QVariant(entry.badge.value_or(QString())); }},
        {Model::hasBadgeRole, "entryHasBadge", [](const CatalogEntry& entry) { return QVariant(entry.badge.has_value()); }},
        Model::field(Model::availableRole, "entryAvailable", &CatalogEntry::available),
    };
    return roles;
}

} // namespace

CatalogEntryListModel::CatalogEntryListModel(QObject* parent) : RowListModel(entryRoles(), parent) {}

void CatalogEntryListModel::setEntries(std::vector<CatalogEntry> entries)
{
    resetRowsWhenChanged(entries);
}

} // namespace qm
