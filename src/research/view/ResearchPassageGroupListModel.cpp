// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchPassageGroupListModel.h"

#include "base/JsonFields.h"

#include <algorithm>

namespace qm {

int ResearchPassageGroupListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ResearchPassageGroupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case GroupIDRole:
        return row.group.id().toString(QUuid::WithoutBraces);
    case ObjectNameRole:
        return QStringLiteral("group-") + json::uuidText(row.group.id());
    case SourceNameRole:
        return row.sourceName;
    case LocatorRole:
        return row.locator;
    case PassageCountRole:
        return static_cast<int>(row.group.evidence.size());
    case IsSingleRole:
        return row.group.evidence.size() == 1;
    case FirstPassageIDRole:
        return row.group.evidence.front().id.toString(QUuid::WithoutBraces);
    case HeaderRole:
        return row.header;
    case SourceLineRole:
        return sourceLine(row);
    case FirstQuoteRole:
        return row.group.evidence.front().quote;
    case CardsRole:
        return QVariant::fromValue(row.cards);
    case IsExpandedRole:
        return row.isExpanded;
    default:
        return {};
    }
}

QHash<int, QByteArray> ResearchPassageGroupListModel::roleNames() const
{
    return {{GroupIDRole, "groupID"},       {ObjectNameRole, "groupObjectName"}, {SourceNameRole, "sourceName"},
            {LocatorRole, "locator"},       {PassageCountRole, "passageCount"},  {IsSingleRole, "isSingle"},
            {FirstPassageIDRole, "firstPassageID"}, {HeaderRole, "header"},     {SourceLineRole, "sourceLine"},
            {FirstQuoteRole, "firstQuote"}, {CardsRole, "cards"}, {IsExpandedRole, "isExpanded"}};
}

QString ResearchPassageGroupListModel::sourceLine(const Row& row)
{
    return row.locator.isEmpty() ? row.sourceName : row.sourceName + QStringLiteral(" · ") + row.locator;
}

void ResearchPassageGroupListModel::setRows(std::vector<Row> rows)
{
    const bool sameGroups = rows.size() == m_rows.size()
                            && std::equal(rows.begin(), rows.end(), m_rows.begin(), [](const Row& a, const Row& b) {
                                   return a.group.id() == b.group.id() && a.cards == b.cards;
                               });
    if (sameGroups) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == m_rows[i])
                continue;
            m_rows[i] = std::move(rows[i]);
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
        return;
    }
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace qm
