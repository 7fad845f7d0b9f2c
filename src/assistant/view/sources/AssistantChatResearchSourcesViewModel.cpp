// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantChatResearchSourcesViewModel.h"

#include "ResearchChangeSignals.h"
#include "ResearchSourceSelection.h"
#include "assistant/chat/AssistantStore.h"
#include "research/statistics/ResearchCollectionDetail.h"
#include "ui/InterfaceLanguage.h"

#include <QPointer>

#include <algorithm>

namespace qm {

// Turns the two stores into checkbox and collection rows, and turns clicks on those rows into
// changes of the chat's research. Every rebuild goes through refresh(), which the constructor runs
// once so the lists are filled from the start. A change runs as startUpdate(), then an
// asynchronous setter, then finishUpdate(), and m_isUpdating keeps isBusy() true throughout, so
// only one such change runs at a time. Row numbers refer to the lists as last rebuilt.
AssistantChatResearchSourcesViewModel::AssistantChatResearchSourcesViewModel(AssistantStore& store, QObject* parent)
    : QObject(parent), m_store(store)
{
    connect(&m_store, &AssistantStore::changed, this, &AssistantChatResearchSourcesViewModel::refresh);
    InterfaceLanguage::followChanges(this, &AssistantChatResearchSourcesViewModel::refresh);
    refresh();
}

void AssistantChatResearchSourcesViewModel::observe(ResearchStore& research)
{
    connectResearchChanges(research, this, [this] { refresh(); });
}

ResearchStoreOperations* AssistantChatResearchSourcesViewModel::research() const
{
    return m_store.researchStore();
}

bool AssistantChatResearchSourcesViewModel::isBusy() const
{
    // A missing library counts as busy, so setSourceChecked() and useCollection() do nothing
    // without one.
    const ResearchStoreOperations* library = research();
    return m_isUpdating || !m_store.isReadyForInput() || m_store.isGenerating() || m_store.isImporting() || !library
           || library->isBusy();
}

bool AssistantChatResearchSourcesViewModel::showsProgress() const
{
    // Narrower than isBusy(): a missing library or an answer being written blocks the controls but
    // shows no progress.
    const ResearchStoreOperations* library = research();
    return m_isUpdating || (library && library->isBusy());
}

bool AssistantChatResearchSourcesViewModel::canManageLibrary() const
{
    // Stays true while an answer is being written or the library is busy, unlike the row controls.
    return !m_isUpdating && !m_store.isImporting();
}

std::vector<QUuid> AssistantChatResearchSourcesViewModel::selectedSourceIDs() const
{
    static const std::vector<ResearchDossier> none;
    const ResearchStoreOperations* library = research();
    return ResearchSourceSelection::selectedSourceIDs(m_store.researchSettings().currentResearchScope(),
                                                      m_store.attachments(), m_store.selectedConversation(),
                                                      library ? library->dossiers() : none);
}

void AssistantChatResearchSourcesViewModel::refresh()
{
    const ResearchStoreOperations* library = research();
    // Worked out once for all rows, since each call derives the selection from the stores again.
    const std::vector<QUuid> selected = selectedSourceIDs();
    std::vector<AssistantResearchSourceListModel::Row> sourceRows;
    std::vector<AssistantResearchCollectionListModel::Row> collectionRows;
    if (library) {
        for (const ResearchSource& source : library->sources())
            sourceRows.push_back({source.id, ResearchSourceSelection::sourceTitle(source), source.bibliography.author,
                                  std::find(selected.begin(), selected.end(), source.id) != selected.end()});
        // With no chat selected, no collection is marked as in use.
        const std::optional<AssistantConversation> chat = m_store.selectedConversation();
        for (const ResearchDossier& dossier : library->dossiers())
            collectionRows.push_back({dossier.id, dossier.title, researchCollectionDetail(dossier),
                                      chat && chat->researchDossierID == dossier.id});
    }
    // Both lists are replaced before changed is emitted, so its listeners find them in step.
    // Without a library both become empty.
    m_sources.setRows(std::move(sourceRows));
    m_collections.setRows(std::move(collectionRows));
    emit changed();
}

void AssistantChatResearchSourcesViewModel::appear()
{
    ResearchStoreOperations* library = research();
    if (!library)
        return;
    // Loading may finish after this object is gone; the pointer is then null and the refresh is
    // skipped.
    QPointer<AssistantChatResearchSourcesViewModel> self(this);
    library->loadIfNeeded([self] {
        if (self)
            self->refresh();
    });
}

void AssistantChatResearchSourcesViewModel::startUpdate()
{
    // Only the flag differs here, so the rows are not rebuilt.
    m_isUpdating = true;
    emit changed();
}

void AssistantChatResearchSourcesViewModel::finishUpdate()
{
    // Cleared before refresh(), whose changed signal makes the view read isBusy() again; the other
    // order would announce the old value.
    m_isUpdating = false;
    refresh();
}

void AssistantChatResearchSourcesViewModel::setSourceChecked(int row, bool on)
{
    const auto& rows = m_sources.rows();
    // With three rows, 0 to 2 pass; a negative row is turned away before the cast to an unsigned
    // index.
    if (isBusy() || row < 0 || row >= static_cast<int>(rows.size()))
        return;
    // The setter takes the whole selection, so the one toggle is applied to the current list
    // first.
    const std::vector<QUuid> ids =
        ResearchSourceSelection::toggled(selectedSourceIDs(), rows[static_cast<std::size_t>(row)].id, on);
    startUpdate();
    // The change runs to its end even when the sheet closes meanwhile.
    QPointer<AssistantChatResearchSourcesViewModel> self(this);
    m_store.researchSettings().setResearchSources(ids, [self] {
        if (self)
            self->finishUpdate();
    });
}

void AssistantChatResearchSourcesViewModel::useCollection(int row)
{
    const auto& rows = m_collections.rows();
    if (isBusy() || row < 0 || row >= static_cast<int>(rows.size()))
        return;
    // The ID is copied out before startUpdate() emits changed, so a rebuild of the rows can't
    // alter which collection is applied.
    const QUuid id = rows[static_cast<std::size_t>(row)].id;
    startUpdate();
    QPointer<AssistantChatResearchSourcesViewModel> self(this);
    m_store.researchSettings().applySavedResearch(id, [self] {
        if (self)
            self->finishUpdate();
    });
}

} // namespace qm
