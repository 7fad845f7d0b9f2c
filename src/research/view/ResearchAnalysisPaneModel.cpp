// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchAnalysisPaneModel.h"

#include "research/store/ResearchStore.h"
#include "research/view/ResearchDeletionQuestion.h"
#include "research/view/ResearchPassagesPaneModel.h"
#include "research/view/ResearchWorkspaceSelection.h"
#include "research/store/ResearchAnalysisRunner.h"
#include "research/store/ResearchEvidenceEditor.h"

#include <QPointer>

#include <algorithm>

namespace qm {

// Holds the typed question and turns the pane's actions into store calls, reading the current
// selection anew each time. Starting and resuming both flush pending passage edits first and go on
// in the callback, if the research selected at the click is still selected. Deleting just files a
// request with the deletion question. The selection, the passages pane and the deletion question
// are held by reference and have to outlive this model.
ResearchAnalysisPaneModel::ResearchAnalysisPaneModel(ResearchWorkspaceSelection& selection,
                                                     const ResearchPassagesPaneModel& passages,
                                                     ResearchDeletionQuestion& deletion, QObject* parent)
    : QObject(parent), m_selection(selection), m_passages(passages), m_deletion(deletion)
{
}

void ResearchAnalysisPaneModel::setQuestion(const QString& question)
{
    // Unchanged text ends here, so a field that writes its own value back causes no further
    // notification.
    if (question == m_question)
        return;
    m_question = question;
    m_selection.notify();
}

bool ResearchAnalysisPaneModel::canAnalyze() const
{
    // The trimmed text is tested, so spaces alone do not count as a question;
    // analyzeIncludedPassages still passes the text on as typed.
    return !m_selection.store().isBusy() && m_passages.passageList().includedCount() > 0 && !m_question.trimmed().isEmpty();
}

bool ResearchAnalysisPaneModel::canDeleteResults() const
{
    return !m_selection.store().isBusy();
}

bool ResearchAnalysisPaneModel::canResumeAnalysis() const
{
    // Saving evidence does not block a resume, since resumeAnalysisAction flushes those edits
    // before it goes on. Deleting makes no such exception.
    return !(m_selection.store().isBusy() && !m_selection.store().isSavingEvidence());
}

void ResearchAnalysisPaneModel::refreshAnalysisCards()
{
    // Worked out only while the pane shows: an answer's links need the
    // passages' places, and the clock of a running job ticks every second.
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    std::vector<ResearchAnalysisCard> cards;
    if (selected && m_selection.pane() == ResearchPane::analysis) {
        // Walked backwards, so the analysis stored last comes first.
        for (auto it = selected->analyses.rbegin(); it != selected->analyses.rend(); ++it)
            cards.push_back(ResearchAnalysisCard::make(*it, selected->evidence));
    }
    // With no research selected or another pane showing, the list is empty and this clears the
    // model.
    m_analysisCards.setCards(std::move(cards));
}

void ResearchAnalysisPaneModel::analyzeIncludedPassages()
{
    const std::optional<ResearchDossier> shown = m_selection.selectedDossier();
    if (!shown)
        return;
    // Copied now because the flush may answer later, when the user may have typed something else
    // or picked other research.
    const QString question = m_question;
    const QUuid dossierID = shown->id;
    QPointer<ResearchAnalysisPaneModel> self(this);
    m_selection.store().evidence().flushEvidenceEdits([self, question, dossierID](bool saved) {
        // The QPointer is null once this model is destroyed, so a late answer stops before
        // touching a member. A failed save stops here as well, and no analysis starts while edits
        // are unsaved.
        if (!self || !saved || self->m_selection.store().selectedDossierID() != dossierID)
            return;
        self->m_selection.store().analyses().start(question);
    });
}

void ResearchAnalysisPaneModel::resumeAnalysisAction(const QString& analysisID)
{
    const QUuid id(analysisID);
    // Text that is no UUID parses to a null id and is ignored before anything is flushed.
    if (id.isNull())
        return;
    // Taken at the click and compared after the flush: if the user switches to other research in
    // between, nothing is resumed there.
    const std::optional<QUuid> selectedAtClick = m_selection.store().selectedDossierID();
    QPointer<ResearchAnalysisPaneModel> self(this);
    m_selection.store().evidence().flushEvidenceEdits([self, id, selectedAtClick](bool saved) {
        if (!self || !saved || self->m_selection.store().selectedDossierID() != selectedAtClick)
            return;
        self->m_selection.store().analyses().resume(id);
    });
}

void ResearchAnalysisPaneModel::requestAnalysisDeletion(const QString& analysisID)
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    if (!selected)
        return;
    const QUuid id(analysisID);
    const auto analysis =
        std::ranges::find_if(selected->analyses, [&](const ResearchAnalysis& a) { return a.id == id; });
    // An analysis that has since left the research raises no question. The request names the
    // research as well as the analysis, so it does not depend on what is selected later.
    if (analysis != selected->analyses.end())
        m_deletion.setPendingDeletion(ResearchDeletionRequest::ofAnalysis(selected->id, *analysis));
}

} // namespace qm
