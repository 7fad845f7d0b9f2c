// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis pane of the selected research: the question, the included
// count, starting and resuming an analysis, and the cards of its analyses.
#include "research/store/ResearchAnalysisRunner.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/view/ResearchWorkspaceViewModel.h"

#include <QPointer>

#include <algorithm>

namespace qm {

// Holds the question typed for the selected research, starts and resumes its analyses and fills
// their cards. Starting and resuming both flush the pending passage edits first and go on in the
// callback, only if the edits were saved and the selection is still the one from the click.
// Deleting an analysis only sets a pending request here.
void ResearchWorkspaceViewModel::setQuestion(const QString& question)
{
    if (question == m_question)
        return;
    m_question = question;
    emit changed();
}

bool ResearchWorkspaceViewModel::canAnalyze() const
{
    return !m_store->isBusy() && m_passageList.includedCount() > 0 && !m_question.trimmed().isEmpty();
}

bool ResearchWorkspaceViewModel::canResumeAnalysis() const
{
    // Saving passage edits also makes the store busy, but does not block resuming; any other work
    // does.
    return !(m_store->isBusy() && !m_store->isSavingEvidence());
}

void ResearchWorkspaceViewModel::refreshAnalysisCards()
{
    // Worked out only while the pane shows: an answer's links need the
    // passages' places, and the clock of a running job ticks every second.
    const std::optional<ResearchDossier> selected = selectedDossier();
    std::vector<ResearchAnalysisCard> cards;
    if (selected && m_selectedPane == ResearchPane::analysis) {
        // Walks backwards, so the analysis stored last gets the first card; on another pane the
        // list is emptied.
        for (auto it = selected->analyses.rbegin(); it != selected->analyses.rend(); ++it)
            cards.push_back(ResearchAnalysisCard::make(*it, selected->evidence));
    }
    m_analysisCards.setCards(std::move(cards));
}

void ResearchWorkspaceViewModel::analyzeIncludedPassages()
{
    const std::optional<ResearchDossier> shown = selectedDossier();
    if (!shown)
        return;
    // Copied at the click, so typing on before the callback runs does not change the question
    // asked.
    const QString question = m_question;
    const QUuid dossierID = shown->id;
    QPointer<ResearchWorkspaceViewModel> self(this);
    m_store->evidence().flushEvidenceEdits([self, question, dossierID](bool saved) {
        // The pointer is null if the view model was destroyed in the meantime.
        if (!self || !saved || self->m_store->selectedDossierID() != dossierID)
            return;
        self->m_store->analyses().start(question);
    });
}

void ResearchWorkspaceViewModel::resumeAnalysisAction(const QString& analysisID)
{
    // Text that is not a UUID gives a null id and is ignored.
    const QUuid id(analysisID);
    if (id.isNull())
        return;
    const std::optional<QUuid> selectedAtClick = m_store->selectedDossierID();
    QPointer<ResearchWorkspaceViewModel> self(this);
    m_store->evidence().flushEvidenceEdits([self, id, selectedAtClick](bool saved) {
        if (!self || !saved || self->m_store->selectedDossierID() != selectedAtClick)
            return;
        self->m_store->analyses().resume(id);
    });
}

void ResearchWorkspaceViewModel::requestAnalysisDeletion(const QString& analysisID)
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    if (!selected)
        return;
    const QUuid id(analysisID);
    const auto analysis =
        std::ranges::find_if(selected->analyses, [&](const ResearchAnalysis& a) { return a.id == id; });
    // An id that is no longer in the research asks for nothing.
    if (analysis != selected->analyses.end())
        setPendingDeletion(ResearchDeletionRequest::ofAnalysis(selected->id, *analysis));
}

} // namespace qm
