// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchAnalysisCard.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The analyses of the selected research, newest first. While the same
// analyses stay, a card changes in place, so a selection in an answer that
// is still being written survives the store's updates.
class ResearchAnalysisCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        AnalysisIDRole = Qt::UserRole + 1,
        TitleRole,
        CreatedRole,
        HasWorkRole,
        StatusLabelRole,
        StatusSymbolRole,
        CanResumeRole,
        BatchesLineRole,
        ShowsProgressBarRole,
        ProgressValueRole,
        ProgressTotalRole,
        CombiningLineRole,
        LastErrorRole,
        ShowsNoClaimsRole,
        AnswerMarkupRole,
        LinkNumbersRole,
        LinkStartsRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_cards.size()); }

    void setCards(std::vector<ResearchAnalysisCard> cards);
    const std::vector<ResearchAnalysisCard>& cards() const { return m_cards; }

signals:
    void countChanged();

private:
    std::vector<ResearchAnalysisCard> m_cards;
};

} // namespace qm
