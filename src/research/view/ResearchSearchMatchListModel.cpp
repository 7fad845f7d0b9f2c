// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchSearchMatchListModel.h"

namespace qm {

int ResearchSearchMatchListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QString ResearchSearchMatchListModel::header(const ResearchTextSearch::Match& match)
{
    if (!match.sectionLabel)
        return match.sourceName;
    return match.sourceName + QStringLiteral(" \u00b7 ") + *match.sectionLabel;
}

QVariant ResearchSearchMatchListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const ResearchTextSearch::Match& match = m_matches[static_cast<std::size_t>(index.row())];
    switch (role) {
    case MatchIDRole:
        return match.id;
    case HeaderRole:
        return header(match);
    case BeforeRole:
        return match.contextBefore;
    case QuoteRole:
        return match.quote;
    case AfterRole:
        return match.contextAfter;
    default:
        return {};
    }
}

QHash<int, QByteArray> ResearchSearchMatchListModel::roleNames() const
{
    return {{MatchIDRole, "matchID"}, {HeaderRole, "header"}, {BeforeRole, "contextBefore"},
            {QuoteRole, "quote"},     {AfterRole, "contextAfter"}};
}

void ResearchSearchMatchListModel::setMatches(std::vector<ResearchTextSearch::Match> matches)
{
    const bool countChanges = matches.size() != m_matches.size();
    beginResetModel();
    m_matches = std::move(matches);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace qm
