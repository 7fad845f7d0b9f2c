// SPDX-License-Identifier: GPL-3.0-or-later
// Which typed messages become research runs: a count of a term always, the
// chat's collect and analyze modes always, and otherwise any message over
// research material, or a counting question without any.
#include "assistant/chat/AssistantStore.h"

#include "research/statistics/ResearchCountIntentPatterns.h"
#include "research/statistics/ResearchRequestPlanner.h"

#include <algorithm>

namespace qm {
namespace {

using Kind = AssistantResearchRequest::Kind;

// A missing store, an unset id and an id with no matching dossier all give false, the same as a
// dossier whose evidence is all excluded.
bool hasIncludedEvidence(const ResearchStoreOperations* research, const std::optional<QUuid>& dossierID)
{
    if (!research || !dossierID)
        return false;
    const std::vector<ResearchDossier>& dossiers = research->dossiers();
    const auto dossier = std::find_if(dossiers.begin(), dossiers.end(),
                                      [&](const ResearchDossier& candidate) { return candidate.id == *dossierID; });
    return dossier != dossiers.end() && std::any_of(dossier->evidence.begin(), dossier->evidence.end(),
                                                    [](const ResearchEvidence& entry) { return entry.isIncluded; });
}

} // namespace

// Returns the request to run as research, or nullopt for an ordinary answer. The order decides: a
// count term wins over the chat's mode, and the mode wins over the automatic checks.
std::optional<AssistantResearchRequest> AssistantStore::detectResearchRequest(
    const QString& text, const std::vector<QUuid>& attachmentIDs) const
{
    QM_EXPECT_MAIN_THREAD();
    const ResearchScope scope = researchScopeForAttachments(attachmentIDs);
    const bool savedResearchHasResults = hasIncludedEvidence(m_researchStore, scope.dossierID);
    QString query = text;
    AssistantResearchMode mode = scope.mode;
    // A follow-up replaces the typed text before any check, so the count test below sees the
    // joined prompt. It also drops the collect or analyze mode for this turn.
    if (const std::optional<QString> followup = researchFollowupText(text, scope, attachmentIDs)) {
        query = *followup;
        mode = AssistantResearchMode::automatic;
    }
    // Looks at the scope's attachments, not only those passed in. Ids that are not in
    // m_attachments are ignored.
    const bool hasDocument = std::any_of(scope.attachmentIDs.begin(), scope.attachmentIDs.end(), [&](const QUuid& id) {
        const auto found = m_attachments.find(id);
        return found != m_attachments.end() && found->second.attachment.kind == AssistantAttachmentKind::document;
    });

    AssistantResearchRequest request;
    request.query = query;
    request.sourceIDs = scope.sourceIDs;
    request.attachmentIDs = scope.attachmentIDs;
    request.analyzeAfterCollect = false;
    // Comes before the mode switch, so a chat in collect mode still answers a count as a count.
    if (const std::optional<QString> term = ResearchRequestPlanner::countTerm(query)) {
        request.kind = Kind::count;
        request.term = term;
        return request;
    }
    switch (mode) {
    case AssistantResearchMode::collect:
        request.kind = Kind::collect;
        return request;
    case AssistantResearchMode::analyze:
        request.kind = Kind::analyze;
        // Passed on even when the dossier has no included evidence; the automatic case below sets
        // it only when there is some.
        request.dossierID = scope.dossierID;
        return request;
    case AssistantResearchMode::automatic:
        break;
    }
    const bool hasMaterial = !scope.sourceIDs.empty() || scope.dossierID || hasDocument;
    // Without sources, dossier or document, only a counting question still becomes research.
    if (!hasMaterial && !isCountingRequest(query.trimmed()))
        return std::nullopt;
    request.kind = Kind::automatic;
    if (savedResearchHasResults)
        request.dossierID = scope.dossierID;
    return request;
}

} // namespace qm
