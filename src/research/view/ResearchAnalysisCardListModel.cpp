// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchAnalysisCardListModel.h"

#include <algorithm>

namespace qm {

int ResearchAnalysisCardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ResearchAnalysisCardListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const ResearchAnalysisCard& card = m_cards[static_cast<std::size_t>(index.row())];
    switch (role) {
    case AnalysisIDRole:
        return card.id.toString(QUuid::WithoutBraces);
    case TitleRole:
        return card.title;
    case CreatedRole:
        return card.createdText;
    case HasWorkRole:
        return card.hasWork;
    case StatusLabelRole:
        return card.statusLabel;
    case StatusSymbolRole:
        return card.statusSymbol;
    case CanResumeRole:
        return card.canResume;
    case BatchesLineRole:
        return card.batchesLine;
    case ShowsProgressBarRole:
        return card.showsProgressBar;
    case ProgressValueRole:
        return card.progressValue;
    case ProgressTotalRole:
        return card.progressTotal;
    case CombiningLineRole:
        return card.combiningLine;
    case LastErrorRole:
        return card.lastError;
    case ShowsNoClaimsRole:
        return card.showsNoClaims;
    case AnswerMarkupRole:
        return card.answerMarkup;
    case LinkNumbersRole:
        return QVariant::fromValue(card.linkNumbers);
    case LinkStartsRole:
        return QVariant::fromValue(card.linkStarts);
    default:
        return {};
    }
}

QHash<int, QByteArray> ResearchAnalysisCardListModel::roleNames() const
{
    return {{AnalysisIDRole, "analysisID"},       {TitleRole, "title"},
            {CreatedRole, "created"},             {HasWorkRole, "hasWork"},
            {StatusLabelRole, "statusLabel"},     {StatusSymbolRole, "statusSymbol"},
            {CanResumeRole, "canResume"},         {BatchesLineRole, "batchesLine"},
            {ShowsProgressBarRole, "showsProgressBar"}, {ProgressValueRole, "progressValue"},
            {ProgressTotalRole, "progressTotal"}, {CombiningLineRole, "combiningLine"},
            {LastErrorRole, "lastError"},         {ShowsNoClaimsRole, "showsNoClaims"},
            {AnswerMarkupRole, "answerMarkup"}, {LinkNumbersRole, "linkNumbers"},
            {LinkStartsRole, "linkStarts"}};
}

void ResearchAnalysisCardListModel::setCards(std::vector<ResearchAnalysisCard> cards)
{
    if (cards == m_cards)
        return;
    const bool sameAnalyses = std::ranges::equal(cards, m_cards, {}, &ResearchAnalysisCard::id,
                                                 &ResearchAnalysisCard::id);
    if (sameAnalyses) {
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (cards[i] == m_cards[i])
                continue;
            m_cards[i] = std::move(cards[i]);
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
        return;
    }
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
    emit countChanged();
}

} // namespace qm
