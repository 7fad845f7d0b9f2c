// SPDX-License-Identifier: GPL-3.0-or-later
#include "SidebarRowsModel.h"

namespace qm {

// Serves the sidebar's rows to QML as a flat list. A view learns the role names from `roleNames`
// and then asks `data` for one value of one row at a time. `setRows` is where the stored list
// changes, and it tells the views what to read again.
int SidebarRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarRowsModel::data(const QModelIndex& index, int role) const
{
    // An invalid or outdated index gets an empty QVariant, so the `at` below stays within the
    // list.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const SidebarRow& row = m_rows.at(index.row());
    switch (role) {
    case NavRole: return static_cast<int>(row.nav);
    case NavNameRole: return navRawValue(row.nav);
    case TitleRole: return row.title;
    case HintRole: return row.hint;
    case SymbolRole: return row.symbol;
    case IsSelectedRole: return row.isSelected;
    case IsActiveRole: return row.isActive;
    case NeedsAttentionRole: return row.needsAttention;
    case ActivityCountRole: return row.activityCount;
    case MarkRole: return markName(row.mark);
    case AccessibilityValueRole: return row.accessibilityValue;
    case DividerBeforeRole: return row.dividerBefore;
    default: return {};
    }
}

QHash<int, QByteArray> SidebarRowsModel::roleNames() const
{
    return {
        {NavRole, "nav"},
        {NavNameRole, "navName"},
        {TitleRole, "title"},
        {HintRole, "hint"},
        {SymbolRole, "symbol"},
        {IsSelectedRole, "isSelected"},
        {IsActiveRole, "isActive"},
        {NeedsAttentionRole, "needsAttention"},
        {ActivityCountRole, "activityCount"},
        {MarkRole, "mark"},
        {AccessibilityValueRole, "accessibilityValue"},
        {DividerBeforeRole, "dividerBefore"},
    };
}

void SidebarRowsModel::setRows(const QList<SidebarRow>& rows)
{
    // With another length, rows can't be compared by position, so views start over. The first fill
    // of an empty model goes this way too.
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == m_rows.at(i))
            continue;
        // Stored before the signal, since views call `data` from it. If the selection moves from
        // row 2 to row 5, just those two rows are signalled.
        m_rows[i] = rows.at(i);
        const QModelIndex changed = index(int(i));
        emit dataChanged(changed, changed);
    }
}

QString SidebarRowsModel::markName(SidebarRow::Mark mark)
{
    switch (mark) {
    case SidebarRow::Mark::none: return {};
    case SidebarRow::Mark::attention: return QStringLiteral("attention");
    case SidebarRow::Mark::count: return QStringLiteral("count");
    case SidebarRow::Mark::active: return QStringLiteral("active");
    }
    return {};
}

} // namespace qm
