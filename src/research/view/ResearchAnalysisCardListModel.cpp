// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchAnalysisCardListModel.h"

namespace qm {

namespace {

// Ties each role of the card model to a card member and to the name QML reads it by. The table is
// a local static, built on first use and shared by all instances, and the constructor hands it to
// the base class, which keeps the rows. Cards arrive through setCards as a complete list. A new
// card field therefore needs a role in the enum and an entry in this table before QML can read it.
const ResearchAnalysisCardListModel::RowRoles& analysisRoles()
{
    using Model = ResearchAnalysisCardListModel;
    using Card = ResearchAnalysisCard;
    // The names are what QML delegates bind to, so renaming one here breaks them without a C++
    // compile error.
    static const Model::RowRoles roles{
        Model::idField(Model::AnalysisIDRole, "analysisID", &Card::id),
        Model::field(Model::TitleRole, "title", &Card::title),
        Model::field(Model::CreatedRole, "created", &Card::createdText),
        Model::field(Model::HasWorkRole, "hasWork", &Card::hasWork),
        Model::field(Model::StatusLabelRole, "statusLabel", &Card::statusLabel),
        Model::field(Model::StatusSymbolRole, "statusSymbol", &Card::statusSymbol),
        Model::field(Model::CanResumeRole, "canResume", &Card::canResume),
        Model::field(Model::BatchesLineRole, "batchesLine", &Card::batchesLine),
        Model::field(Model::ShowsProgressBarRole, "showsProgressBar", &Card::showsProgressBar),
        Model::field(Model::ProgressValueRole, "progressValue", &Card::progressValue),
        Model::field(Model::ProgressTotalRole, "progressTotal", &Card::progressTotal),
        Model::field(Model::CombiningLineRole, "combiningLine", &Card::combiningLine),
        Model::field(Model::LastErrorRole, "lastError", &Card::lastError),
        Model::field(Model::ShowsNoClaimsRole, "showsNoClaims", &Card::showsNoClaims),
        Model::field(Model::AnswerMarkupRole, "answerMarkup", &Card::answerMarkup),
        Model::field(Model::LinkNumbersRole, "linkNumbers", &Card::linkNumbers),
        Model::field(Model::LinkStartsRole, "linkStarts", &Card::linkStarts),
    };
    return roles;
}

} // namespace

ResearchAnalysisCardListModel::ResearchAnalysisCardListModel(QObject* parent)
    : RowListModel(analysisRoles(), parent)
{
}

void ResearchAnalysisCardListModel::setCards(std::vector<ResearchAnalysisCard> cards)
{
    // Rows are matched by analysis id, so each card needs an id of its own and has to keep it from
    // one update to the next.
    replaceRowsByID(std::move(cards));
}

} // namespace qm
