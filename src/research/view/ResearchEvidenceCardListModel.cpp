// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchEvidenceCardListModel.h"

namespace qm {

const QList<QByteArray>& ResearchEvidenceCardListModel::keys()
{
    static const QList<QByteArray> names{"evidenceID", "title",      "sourceLine", "quote",        "contextBefore",
                                         "contextAfter", "reason",   "relationText", "note",       "tags",
                                         "isIncluded", "isExpanded", "number"};
    return names;
}

int ResearchEvidenceCardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ResearchEvidenceCardListModel::data(const QModelIndex& index, int role) const
{
    const int key = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= count() || key < 0 || key >= keys().size())
        return {};
    return m_cards[static_cast<std::size_t>(index.row())].value(QString::fromLatin1(keys()[key]));
}

QHash<int, QByteArray> ResearchEvidenceCardListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < keys().size(); ++i)
        names.insert(Qt::UserRole + 1 + static_cast<int>(i), keys()[i]);
    return names;
}

void ResearchEvidenceCardListModel::setCards(std::vector<QVariantMap> cards)
{
    const auto idOf = [](const QVariantMap& card) { return card.value(QStringLiteral("evidenceID")); };
    const bool samePassages = cards.size() == m_cards.size()
                              && std::equal(cards.begin(), cards.end(), m_cards.begin(),
                                            [&](const auto& a, const auto& b) { return idOf(a) == idOf(b); });
    if (samePassages) {
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (cards[i] == m_cards[i])
                continue;
            m_cards[i] = std::move(cards[i]);
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
        return;
    }
    const bool countChanges = cards.size() != m_cards.size();
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void ResearchEvidenceCardListModel::setPager(Pager pager)
{
    if (pager == m_pager)
        return;
    m_pager = std::move(pager);
    emit pagerChanged();
}

} // namespace qm
