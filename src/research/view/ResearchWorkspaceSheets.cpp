// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace's one sheet and its one deletion question.
#include "research/view/ResearchWorkspaceViewModel.h"

#include "core/Localization.h"
#include "research/store/ResearchDeletion.h"
#include "research/view/ResearchAddSourcesEditor.h"
#include "research/view/ResearchMetadataEditor.h"
#include "research/view/ResearchPasteEditor.h"
#include "research/view/ResearchRenameEditor.h"
#include "research/view/ResearchSourceReader.h"

#include <algorithm>

namespace qm {

// Keeps at most one modal and one pending deletion for the workspace. Opening and closing both go
// through setModal, which stores the modal and lets makeSheetContent replace the editor, reader or
// usage rows behind it. A deletion goes from setPendingDeletion through confirmDeletion to
// performDeletion, whose callbacks tidy the view's own state after the store has answered. The
// open functions turn string ids from the view into records and do nothing when the record isn't
// found.
void ResearchWorkspaceViewModel::setModal(std::optional<ResearchModal> modal)
{
    // The same identity keeps the sheet that is up (a reader of the same
    // source with another range).
    const bool sameSheet = modal && m_modal && modal->id() == m_modal->id();
    // The identities are compared above because the move replaces the old modal and empties the
    // argument.
    m_modal = std::move(modal);
    // Closing passes nullopt, which never counts as the same sheet, so the old content is torn
    // down here too.
    if (!sameSheet)
        makeSheetContent();
    emit modalChanged();
}

// The content of the sheet, made from the store's current records when it
// opens; a record that has gone leaves it empty.
void ResearchWorkspaceViewModel::makeSheetContent()
{
    // deleteLater() and not delete: closing usually starts in the sheet's own closeRequested
    // signal, and the sender must outlive its handler.
    if (m_sheet)
        m_sheet->deleteLater();
    m_sheet = nullptr;
    if (m_reader)
        m_reader->deleteLater();
    m_reader = nullptr;
    std::vector<ResearchDossierListModel::Row> usage;
    if (m_modal) {
        const auto dossier = std::ranges::find_if(m_store->dossiers(),
                                                  [&](const ResearchDossier& d) { return d.id == m_modal->targetID; });
        const bool hasDossier = dossier != m_store->dossiers().end();
        // targetID names a research or a source depending on the kind. Both are looked up here,
        // and each case uses the one it needs.
        const ResearchSource* source = sourceWithID(m_modal->targetID);
        switch (m_modal->kind) {
        case ResearchModal::Kind::paste:
            m_sheet = new ResearchPasteEditor(*m_store, this);
            break;
        case ResearchModal::Kind::rename:
            // If the research is gone, m_sheet stays null although the modal is still set, so
            // views must cope with a null editor.
            if (hasDossier)
                m_sheet = new ResearchRenameEditor(*m_store, dossier->id, dossier->title, this);
            break;
        case ResearchModal::Kind::addSources:
            if (hasDossier)
                m_sheet = new ResearchAddSourcesEditor(*m_store, dossier->sourceIDs, this);
            break;
        case ResearchModal::Kind::metadata:
            if (source)
                m_sheet = new ResearchMetadataEditor(*m_store, source->id, source->bibliography, this);
            break;
        // This kind has no editor object; its content is the list of researches whose sources
        // include the target.
        case ResearchModal::Kind::sourceUsage:
            for (const ResearchDossier& d : m_store->dossiers()) {
                if (std::ranges::find(d.sourceIDs, m_modal->targetID) != d.sourceIDs.end())
                    usage.push_back({d.id, d.title, {}, false});
            }
            break;
        case ResearchModal::Kind::reader:
            if (source) {
                m_reader = new ResearchSourceReader(
                    *m_store, *source, m_modal->range,
                    [this](const QUuid& id) { openOriginalDocument(id.toString(QUuid::WithoutBraces)); }, this);
                // The reader is kept in m_reader and not in m_sheet, so it needs its own close
                // connection besides the shared one at the end.
                connect(m_reader, &ResearchSourceReader::closeRequested, this, [this] { setModal(std::nullopt); });
            }
            break;
        }
    }
    // Runs for every kind and on closing, so rows from an earlier usage sheet don't linger.
    m_sourceUsage.setRows(std::move(usage));
    if (m_sheet)
        connect(m_sheet, &ResearchEditorSheet::closeRequested, this, [this] { setModal(std::nullopt); });
}

ResearchPasteEditor* ResearchWorkspaceViewModel::pasteEditor() const
{
    // The cast gives null when no sheet is open or when it is another kind of editor, so at most
    // one of these accessors returns an object.
    return qobject_cast<ResearchPasteEditor*>(m_sheet.data());
}

ResearchRenameEditor* ResearchWorkspaceViewModel::renameEditor() const
{
    return qobject_cast<ResearchRenameEditor*>(m_sheet.data());
}

ResearchMetadataEditor* ResearchWorkspaceViewModel::metadataEditor() const
{
    return qobject_cast<ResearchMetadataEditor*>(m_sheet.data());
}

ResearchAddSourcesEditor* ResearchWorkspaceViewModel::addSourcesEditor() const
{
    return qobject_cast<ResearchAddSourcesEditor*>(m_sheet.data());
}

ResearchSourceReader* ResearchWorkspaceViewModel::sourceReader() const
{
    return m_reader.data();
}

void ResearchWorkspaceViewModel::openSourceReader(const QString& sourceID)
{
    const QUuid id(sourceID);
    // The reader opens without a range here, unlike the two functions below that point at a
    // passage.
    if (sourceWithID(id))
        setModal(ResearchModal::reader(id));
}

void ResearchWorkspaceViewModel::openPassageInSource(const QString& evidenceID)
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    if (!selected)
        return;
    const QUuid id(evidenceID);
    // Searches the selected research's own evidence only, so an id from another research opens
    // nothing.
    const auto passage = std::ranges::find_if(selected->evidence, [&](const ResearchEvidence& e) { return e.id == id; });
    if (passage == selected->evidence.end())
        return;
    // The range is a start and a length in UTF-16 units: a passage from 50 to 80 becomes {50, 30}.
    setModal(ResearchModal::reader(
        passage->sourceID,
        ResearchModal::Range{passage->startUTF16Offset, passage->endUTF16Offset - passage->startUTF16Offset}));
}

void ResearchWorkspaceViewModel::openSearchMatch(const QString& matchID)
{
    if (!m_searchPage)
        return;
    // Match ids are compared as plain strings, with no UUID parsing, and only within the current
    // search page.
    const auto match = std::ranges::find_if(m_searchPage->matches,
                                            [&](const ResearchTextSearch::Match& m) { return m.id == matchID; });
    if (match != m_searchPage->matches.end())
        setModal(ResearchModal::reader(
            match->sourceID,
            ResearchModal::Range{match->startUTF16Offset, match->endUTF16Offset - match->startUTF16Offset}));
}

void ResearchWorkspaceViewModel::openUsingResearch(const QString& dossierID)
{
    // Selects the research and its overview first and closes the sheet last, so the workspace
    // behind it is already in place.
    m_store->setSelectedDossierID(QUuid(dossierID));
    setSelectedPane(ResearchPane::overview);
    setModal(std::nullopt);
}

void ResearchWorkspaceViewModel::setPendingDeletion(std::optional<ResearchDeletionRequest> request)
{
    m_pendingDeletion = std::move(request);
    // Emitted when the question is withdrawn as well as when it is asked, so the view can follow
    // both.
    emit deletionChanged();
}

QString ResearchWorkspaceViewModel::deletionTitle() const
{
    return m_pendingDeletion ? m_pendingDeletion->title() : localized(QStringLiteral("Delete?"));
}

QString ResearchWorkspaceViewModel::deletionMessage() const
{
    return m_pendingDeletion ? m_pendingDeletion->message(*m_store) : QString();
}

bool ResearchWorkspaceViewModel::canConfirmDeletion() const
{
    // Saving notes alone does not block a deletion; a running job does.
    return !m_store->isBusy() || m_store->isSavingEvidence();
}

void ResearchWorkspaceViewModel::confirmDeletion()
{
    // Checked again at the moment of confirming, since a job may have started while the question
    // was open. In that case the request stays pending.
    if (!m_pendingDeletion || !canConfirmDeletion())
        return;
    // A copy is needed because the next line destroys the pending request. Clearing it before
    // deleting also makes a second confirmation stop at the check above.
    const ResearchDeletionRequest request = *m_pendingDeletion;
    setPendingDeletion(std::nullopt);
    performDeletion(request);
}

void ResearchWorkspaceViewModel::performDeletion(const ResearchDeletionRequest& request)
{
    // The callbacks may run after this object is gone, so they test this pointer before touching
    // any member.
    QPointer<ResearchWorkspaceViewModel> self(this);
    switch (request.kind) {
    case ResearchDeletionRequest::Kind::dossier:
        m_store->deletion().deleteDossier(request.dossier.id);
        return;
    case ResearchDeletionRequest::Kind::source:
        m_store->deletion().deleteSource(request.source.id, [self, id = request.source.id](bool) {
            // Success is judged by the source having left the library, not by the callback's flag.
            // If it is still there, its check mark stays.
            if (!self || self->sourceWithID(id))
                return;
            self->m_sourceIDs.remove(id);
            // The list model is given the reduced set explicitly, so its check marks agree with
            // m_sourceIDs before changed is emitted.
            self->m_sources.setChecked(self->m_sourceIDs);
            emit self->changed();
        });
        return;
    case ResearchDeletionRequest::Kind::count:
        m_store->deletion().deleteCount(request.dossierID, request.count.id);
        return;
    case ResearchDeletionRequest::Kind::analysis:
        m_store->deletion().deleteAnalysis(request.dossierID, request.analysis.id);
        return;
    case ResearchDeletionRequest::Kind::evidence:
        m_store->deletion().deleteEvidence(request.dossierID, request.evidenceIDs, [self, ids = request.evidenceIDs](bool deleted) {
            if (!self || !deleted)
                return;
            // Forgets the expanded state of passages that no longer exist; a failed deletion
            // returned above and leaves it as it was.
            for (const QUuid& id : ids)
                self->m_expandedPassages.remove(id);
            emit self->changed();
        });
        return;
    }
}

} // namespace qm
