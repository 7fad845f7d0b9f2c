// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogEntryListModel.h"

namespace qm {

CatalogEntryListModel::CatalogEntryListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void CatalogEntryListModel::setEntries(std::vector<CatalogEntry> entries)
{
    if (entries == m_entries)
        return;
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int CatalogEntryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant CatalogEntryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CatalogEntry& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case valueRole: return entry.value;
    case titleRole: return entry.title;
    case detailRole: return entry.detail;
    case badgeRole: return entry.badge.value_or(QString());
    case hasBadgeRole: return entry.badge.has_value();
    case availableRole: return entry.available;
    default: return {};
    }
}

QHash<int, QByteArray> CatalogEntryListModel::roleNames() const
{
    // Named apart from the option row's own properties, so a delegate can
    // declare them as required properties.
    return {{valueRole, "entryValue"},   {titleRole, "entryTitle"},       {detailRole, "entryDetail"},
            {badgeRole, "entryBadge"},   {hasBadgeRole, "entryHasBadge"}, {availableRole, "entryAvailable"}};
}

} // namespace qm
