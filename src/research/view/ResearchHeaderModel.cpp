// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchHeaderModel.h"

#include "core/Localization.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchDeletionQuestion.h"
#include "research/view/ResearchSheetModel.h"
#include "research/view/ResearchWorkspaceSelection.h"
#include "research/store/ResearchEvidenceEditor.h"

namespace qm {

// Reads the header's texts and flags from the selection and the store on each call, and keeps no
// copies that could grow stale. The actions look up the selected dossier first and do nothing
// without one, except the retry, which goes straight to the store. Renaming and adding sources
// open a sheet, and deletion puts a question, so none of these three changes the dossier here.
ResearchHeaderModel::ResearchHeaderModel(ResearchWorkspaceSelection& selection, ResearchSheetModel& sheet,
                                         ResearchDeletionQuestion& deletion, QObject* parent)
    : QObject(parent), m_selection(selection), m_store(&selection.store()), m_sheet(sheet), m_deletion(deletion)
{
}

QString ResearchHeaderModel::selectedTitle() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    return selected ? selected->title : QString();
}

bool ResearchHeaderModel::showsUnsavedNotice() const
{
    return m_selection.selectedDossier().has_value() && m_store->hasUnsavedEvidenceEdits();
}

QString ResearchHeaderModel::unsavedNoticeText() const
{
    // Gives a text even when nothing is unsaved, so it has meaning only while showsUnsavedNotice()
    // is true.
    return m_store->isSavingEvidence() ? localized(QStringLiteral("Saving your changes…"))
                                                  : localized(QStringLiteral("Unsaved changes"));
}

bool ResearchHeaderModel::showsRetrySaving() const
{
    // Hidden during a save, so a retry is offered only once the running attempt has ended with
    // edits still unsaved.
    return showsUnsavedNotice() && !m_store->isSavingEvidence();
}

void ResearchHeaderModel::retrySaving()
{
    // The result is ignored, because the notice reads the outcome from the store's own state.
    m_store->evidence().flushEvidenceEdits([](bool) {});
}

void ResearchHeaderModel::renameResearch()
{
    if (const std::optional<ResearchDossier> selected = m_selection.selectedDossier())
        m_sheet.setModal(ResearchModal::rename(selected->id));
}

void ResearchHeaderModel::addSourcesToResearch()
{
    if (const std::optional<ResearchDossier> selected = m_selection.selectedDossier())
        m_sheet.setModal(ResearchModal::addSources(selected->id));
}

void ResearchHeaderModel::requestResearchDeletion()
{
    // Takes the whole dossier, where the sheets above need only its id.
    if (const std::optional<ResearchDossier> selected = m_selection.selectedDossier())
        m_deletion.setPendingDeletion(ResearchDeletionRequest::ofDossier(*selected));
}

} // namespace qm
