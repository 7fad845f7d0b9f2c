// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/AssistantResearchExamplesModel.h"

#include "research/ResearchCoding.h"

#include <algorithm>

namespace qm {

namespace {

// Holds a short list of passages as model rows and maps a row back to its passage id. The role
// table is built on first use and shared by all instances.
const AssistantResearchExamplesModel::RowRoles& exampleRoles()
{
    using Model = AssistantResearchExamplesModel;
    static const Model::RowRoles roles{
        {Model::PassageIDRole, "passageID",
         [](const ResearchEvidence& example) { return QVariant(researchcoding::uuidText(example.id)); }},
        Model::field(Model::QuoteRole, "quote", &ResearchEvidence::quote),
    };
    return roles;
}

} // namespace

AssistantResearchExamplesModel::AssistantResearchExamplesModel(QObject* parent)
    : RowListModel(exampleRoles(), parent)
{
}

void AssistantResearchExamplesModel::setPassages(const std::vector<ResearchEvidence>& evidence)
{
    // The smaller count keeps the end iterator inside the vector: five passages give three rows,
    // one gives one, none gives an empty model.
    resetRows({evidence.begin(), evidence.begin() + std::ptrdiff_t(std::min(evidence.size(), maximumExamples))});
}

QUuid AssistantResearchExamplesModel::passageID(int row) const
{
    // The range is tested before indexing; a row outside it gives a null id, which
    // AssistantResearchResultModel::openExample ignores.
    return row >= 0 && row < rowCount() ? rows()[std::size_t(row)].id : QUuid();
}

} // namespace qm
