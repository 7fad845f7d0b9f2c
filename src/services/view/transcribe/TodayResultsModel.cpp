// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/TodayResultsModel.h"

#include "core/Localization.h"
#include "library/HistoryItem.h"

namespace qm {

std::vector<TodayResultsModel::Row> TodayResultsModel::todayRows(const std::vector<HistoryItem>& items,
                                                                 const QDateTime& now)
{
    // The local day as an interval of instants, so that a long library costs
    // one comparison per item on every redraw rather than a time-zone lookup.
    const QDateTime start = now.toLocalTime().date().startOfDay();
    const QDateTime end = start.addDays(1);
    std::vector<Row> rows;
    for (const HistoryItem& item : items) {
        if (rows.size() == maximumRows)
            break;
        if (item.createdAt >= start && item.createdAt < end)
            rows.push_back({item.id, item.sourceName, item.createdAt});
    }
    return rows;
}

int TodayResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TodayResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole: return row.id.toString(QUuid::WithoutBraces);
    case SourceNameRole: return row.sourceName;
    case TimeRole: return localizedDateString(row.createdAt, DateStyle::None, DateStyle::Short);
    case MenuLabelRole: return localized(QStringLiteral("Result actions")) + QStringLiteral(": ") + row.sourceName;
    default: return {};
    }
}

QHash<int, QByteArray> TodayResultsModel::roleNames() const
{
    return {{IdRole, "resultId"}, {SourceNameRole, "sourceName"}, {TimeRole, "timeText"}, {MenuLabelRole, "menuLabel"}};
}

void TodayResultsModel::setRows(std::vector<Row> rows)
{
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TodayResultsModel::refreshTexts()
{
    if (!m_rows.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {TimeRole, MenuLabelRole});
}

} // namespace qm
