// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/RecentResultsListModel.h"

#include <utility>

namespace qm {

// Serves a flat list of prepared result rows to QML views, which find the roles by name and read
// the stored texts as they are, since nothing is formatted here. Content arrives in two ways: a
// full replacement under a model reset, or an in-place update of the date texts that signals row
// by row.
int RecentResultsListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecentResultsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const RecentResultRow& row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case SourceNameRole:
        return row.sourceName;
    case KindRole:
        return row.kind;
    case DurationRole:
        return row.duration;
    case LanguageRole:
        return row.language;
    case RelativeDateRole:
        return row.relativeDate;
    case ActionsLabelRole:
        return row.actionsLabel;
    default:
        return {};
    }
}

QHash<int, QByteArray> RecentResultsListModel::roleNames() const
{
    return {{IdRole, "itemId"},           {SourceNameRole, "sourceName"}, {KindRole, "kind"},
            {DurationRole, "duration"},   {LanguageRole, "language"},     {RelativeDateRole, "relativeDate"},
            {ActionsLabelRole, "actionsLabel"}};
}

void RecentResultsListModel::setRows(QList<RecentResultRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void RecentResultsListModel::refreshRelativeDates(const std::function<QString(const QDateTime&)>& text)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        QString date = text(m_rows[row].createdAt);
        // Rows whose text came out the same stay silent: if one of three texts changed, one
        // dataChanged goes out.
        if (date == m_rows[row].relativeDate)
            continue;
        m_rows[row].relativeDate = std::move(date);
        // Naming the one role spares views from reading the row's other texts again.
        emit dataChanged(index(row), index(row), {RelativeDateRole});
    }
}

} // namespace qm
