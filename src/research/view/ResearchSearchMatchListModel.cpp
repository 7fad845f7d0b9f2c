// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchSearchMatchListModel.h"

namespace qm {

namespace {

// Presents text-search matches to QML as rows of a list model. The role table ties each role
// either to a field of a match or, for the header, to a function that composes it; setMatches
// hands over a whole new list, and the base model answers the role lookups.
const ResearchSearchMatchListModel::RowRoles& matchRoles()
{
    using Model = ResearchSearchMatchListModel;
    using Match = ResearchTextSearch::Match;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every model.
    static const Model::RowRoles roles{
        Model::field(Model::MatchIDRole, "matchID", &Match::id),
        {Model::HeaderRole, "header", [](const Match& match) { return QVariant(Model::header(match)); }},
        Model::field(Model::BeforeRole, "contextBefore", &Match::contextBefore),
        Model::field(Model::QuoteRole, "quote", &Match::quote),
        Model::field(Model::AfterRole, "contextAfter", &Match::contextAfter),
    };
    return roles;
}

} // namespace

ResearchSearchMatchListModel::ResearchSearchMatchListModel(QObject* parent)
    : RowListModel(matchRoles(), parent)
{
}

QString ResearchSearchMatchListModel::header(const ResearchTextSearch::Match& match)
{
    // A source named Report with the section label Page 3 reads "Report · Page 3"; without a label
    // it is just "Report".
    if (!match.sectionLabel)
        return match.sourceName;
    return match.sourceName + QStringLiteral(" \u00b7 ") + *match.sectionLabel;
}

void ResearchSearchMatchListModel::setMatches(std::vector<ResearchTextSearch::Match> matches)
{
    resetRows(std::move(matches));
}

} // namespace qm
