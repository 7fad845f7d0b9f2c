// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/AssistantResearchExamplesModel.h"

#include "research/ResearchCoding.h"

namespace qm {

int AssistantResearchExamplesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_examples.size());
}

QVariant AssistantResearchExamplesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const ResearchEvidence& example = m_examples[std::size_t(index.row())];
    switch (role) {
    case PassageIDRole:
        return researchcoding::uuidText(example.id);
    case QuoteRole:
        return example.quote;
    default:
        return {};
    }
}

QHash<int, QByteArray> AssistantResearchExamplesModel::roleNames() const
{
    return {{PassageIDRole, "passageID"}, {QuoteRole, "quote"}};
}

void AssistantResearchExamplesModel::setPassages(const std::vector<ResearchEvidence>& evidence)
{
    beginResetModel();
    m_examples.assign(evidence.begin(), evidence.begin() + std::ptrdiff_t(std::min(evidence.size(), maximumExamples)));
    endResetModel();
}

QUuid AssistantResearchExamplesModel::passageID(int row) const
{
    return row >= 0 && row < rowCount() ? m_examples[std::size_t(row)].id : QUuid();
}

} // namespace qm
