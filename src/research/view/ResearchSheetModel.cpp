// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchSheetModel.h"

#include "research/store/ResearchStore.h"
#include "research/view/ResearchWorkspaceSelection.h"

#include <algorithm>

namespace qm {

// Keeps track of the one sheet that is open and builds the object behind it. Opening, switching
// and closing all go through setModal, which stores the modal, has makeSheetContent rebuild the
// content when the identity changes, and then emits modalChanged. Editors live in m_sheet and the
// reader in m_reader, so at most one of them is set, and the typed getters return null for the
// others. A sheet's own closeRequested leads back to setModal with no modal.
ResearchSheetModel::ResearchSheetModel(ResearchWorkspaceSelection& selection, OriginalOpening openOriginal,
                                       QObject* parent)
    : QObject(parent), m_selection(selection), m_store(&selection.store()), m_openOriginal(std::move(openOriginal))
{
}

ResearchSheetModel::~ResearchSheetModel() = default;

void ResearchSheetModel::setModal(std::optional<ResearchModal> modal)
{
    // The same identity keeps the sheet that is up (a reader of the same
    // source with another range).
    const bool sameSheet = modal && m_modal && modal->id() == m_modal->id();
    // Stored before the content is made, because makeSheetContent reads the kind, target and range
    // from m_modal.
    m_modal = std::move(modal);
    if (!sameSheet)
        makeSheetContent();
    // Comes after the content is in place, since the QML properties for the editors and the reader
    // are read again on this signal.
    emit modalChanged();
}

void ResearchSheetModel::refreshSourceUsage()
{
    // This kind has neither an editor nor a reader, so making the content again only replaces the
    // usage rows, and modalChanged is not needed.
    if (m_modal && m_modal->kind == ResearchModal::Kind::sourceUsage)
        makeSheetContent();
}

// The content of the sheet, made from the store's current records when it
// opens; a record that has gone leaves it empty.
void ResearchSheetModel::makeSheetContent()
{
    // Deletion waits for the event loop because the old sheet may be the sender of the
    // closeRequested that led here; deleting it at once would destroy it while its signal is still
    // being delivered.
    if (m_sheet)
        m_sheet->deleteLater();
    m_sheet = nullptr;
    if (m_reader)
        m_reader->deleteLater();
    m_reader = nullptr;
    // Stays empty for every kind but sourceUsage, so the setRows below also clears the list a
    // previous usage sheet left.
    std::vector<ResearchDossierListModel::Row> usage;
    if (m_modal) {
        // The target is a research for some kinds and a source for others. Both are looked up
        // here, and each case uses only the one it needs.
        const auto dossier = std::ranges::find_if(m_store->dossiers(),
                                                  [&](const ResearchDossier& d) { return d.id == m_modal->targetID; });
        const bool hasDossier = dossier != m_store->dossiers().end();
        const ResearchSource* source = m_selection.sourceWithID(m_modal->targetID);
        switch (m_modal->kind) {
        case ResearchModal::Kind::paste:
            m_sheet = new ResearchPasteEditor(*m_store, this);
            break;
        case ResearchModal::Kind::rename:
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
        case ResearchModal::Kind::sourceUsage:
            for (const ResearchDossier& d : m_store->dossiers()) {
                if (std::ranges::find(d.sourceIDs, m_modal->targetID) != d.sourceIDs.end())
                    usage.push_back({d.id, d.title, {}, false});
            }
            break;
        case ResearchModal::Kind::reader:
            if (source) {
                // The reader has its own pointer and its own connection, apart from the editors
                // that share m_sheet and are connected at the end.
                m_reader = new ResearchSourceReader(*m_store, *source, m_modal->range, m_openOriginal, this);
                connect(m_reader, &ResearchSourceReader::closeRequested, this, [this] { setModal(std::nullopt); });
            }
            break;
        }
    }
    m_sourceUsage.setRows(std::move(usage));
    if (m_sheet)
        connect(m_sheet, &ResearchEditorSheet::closeRequested, this, [this] { setModal(std::nullopt); });
}

ResearchPasteEditor* ResearchSheetModel::pasteEditor() const
{
    // The cast gives null both when no editor is open and when the open one is of another type, so
    // QML can test each getter for null.
    return qobject_cast<ResearchPasteEditor*>(m_sheet.data());
}

ResearchRenameEditor* ResearchSheetModel::renameEditor() const
{
    return qobject_cast<ResearchRenameEditor*>(m_sheet.data());
}

ResearchMetadataEditor* ResearchSheetModel::metadataEditor() const
{
    return qobject_cast<ResearchMetadataEditor*>(m_sheet.data());
}

ResearchAddSourcesEditor* ResearchSheetModel::addSourcesEditor() const
{
    return qobject_cast<ResearchAddSourcesEditor*>(m_sheet.data());
}

ResearchSourceReader* ResearchSheetModel::sourceReader() const
{
    return m_reader.data();
}

void ResearchSheetModel::openSourceReader(const QString& sourceID)
{
    // Text that is not a UUID turns into the null id, and the reader opens only when a source with
    // the id is found.
    const QUuid id(sourceID);
    if (m_selection.sourceWithID(id))
        setModal(ResearchModal::reader(id));
}

void ResearchSheetModel::openPassageInSource(const QString& evidenceID)
{
    // A local copy, which keeps the passage found in it valid until the modal is made. Only the
    // selected research is searched, so an id from another one does nothing.
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    if (!selected)
        return;
    const QUuid id(evidenceID);
    const auto passage = std::ranges::find_if(selected->evidence, [&](const ResearchEvidence& e) { return e.id == id; });
    if (passage == selected->evidence.end())
        return;
    // Evidence stores start and end, the modal takes start and length: a passage from 120 to 150
    // becomes a range at 120 with length 30.
    setModal(ResearchModal::reader(
        passage->sourceID,
        ResearchModal::Range{passage->startUTF16Offset, passage->endUTF16Offset - passage->startUTF16Offset}));
}

void ResearchSheetModel::openUsingResearch(const QString& dossierID)
{
    m_store->setSelectedDossierID(QUuid(dossierID));
    m_selection.setPane(ResearchPane::overview);
    // Closed last, when the research and its overview pane are already chosen behind the sheet.
    setModal(std::nullopt);
}

} // namespace qm
