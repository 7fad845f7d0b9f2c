// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchAnalysisCard.h"
#include "ui/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The analyses of the selected research, newest first. While the same
// analyses stay, a card changes in place, so a selection in an answer that
// is still being written survives the store's updates.
class ResearchAnalysisCardListModel : public RowListModel<ResearchAnalysisCard> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")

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

    explicit ResearchAnalysisCardListModel(QObject* parent = nullptr);

    void setCards(std::vector<ResearchAnalysisCard> cards);
    const std::vector<ResearchAnalysisCard>& cards() const { return rows(); }
};

} // namespace qm
