// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchEvidence.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The example passages a research result card offers: the first three of the
// collection, in stored order, each with its id and its quote as stored.
class AssistantResearchExamplesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research result card's model")

public:
    static constexpr std::size_t maximumExamples = 3;
    enum Role { PassageIDRole = Qt::UserRole + 1, QuoteRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setPassages(const std::vector<ResearchEvidence>& evidence);
    QUuid passageID(int row) const;

private:
    std::vector<ResearchEvidence> m_examples;
};

} // namespace qm
