// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchEvidence.h"
#include "ui/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The example passages a research result card offers: the first three of the
// collection, in stored order, each with its id and its quote as stored.
class AssistantResearchExamplesModel : public RowListModel<ResearchEvidence> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research result card's model")

public:
    static constexpr std::size_t maximumExamples = 3;
    enum Role { PassageIDRole = Qt::UserRole + 1, QuoteRole };

    explicit AssistantResearchExamplesModel(QObject* parent = nullptr);

    void setPassages(const std::vector<ResearchEvidence>& evidence);
    QUuid passageID(int row) const;
};

} // namespace qm
