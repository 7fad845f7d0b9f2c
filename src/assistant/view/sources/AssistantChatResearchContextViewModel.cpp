// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantChatResearchContextViewModel.h"

#include "ResearchChangeSignals.h"
#include "assistant/chat/AssistantStore.h"
#include "ui/InterfaceLanguage.h"

#include <QPointer>

#include <algorithm>

namespace qm {

// Answers the panel's questions straight from the stores: each text getter builds a new summary,
// so nothing shown is cached and a single changed signal is enough to refresh the whole panel.
// That signal comes from the chat store, a language change, the research store once observe() has
// been called, and the clearing flag. The user's actions pass through isLocked() first, and
// remove() keeps that lock closed by its own flag until the store calls back.
AssistantChatResearchContextViewModel::AssistantChatResearchContextViewModel(AssistantStore& store, QObject* parent)
    : QObject(parent), m_store(store)
{
    connect(&m_store, &AssistantStore::changed, this, &AssistantChatResearchContextViewModel::changed);
    InterfaceLanguage::followChanges(this, &AssistantChatResearchContextViewModel::changed);
}

void AssistantChatResearchContextViewModel::observe(ResearchStore& research)
{
    connectResearchChanges(research, this, [this] { emit changed(); });
}

ResearchContextSummary AssistantChatResearchContextViewModel::summary() const
{
    // With no library the summary is made from these empty lists, so the panel still has texts
    // while isLocked() keeps it locked.
    static const std::vector<ResearchSource> noSources;
    static const std::vector<ResearchDossier> noDossiers;
    const ResearchStoreOperations* library = m_store.researchStore();
    return ResearchContextSummary(m_store.researchSettings().currentResearchScope(), m_store.attachments(),
                                  library ? library->sources() : noSources, library ? library->dossiers() : noDossiers,
                                  m_store.draft());
}

bool AssistantChatResearchContextViewModel::isLocked() const
{
    const ResearchStoreOperations* library = m_store.researchStore();
    return m_isClearing || !m_store.isReadyForInput() || m_store.isGenerating() || m_store.isImporting() || !library
           || library->isBusy();
}

void AssistantChatResearchContextViewModel::chooseSources()
{
    if (!isLocked())
        emit chooseSourcesRequested();
}

void AssistantChatResearchContextViewModel::chooseMode(int mode)
{
    // The number is checked before the cast: -1 or 3 is dropped, 0 to 2 go on.
    if (isLocked() || mode < Automatic || mode > Analyze)
        return;
    if (mode == Analyze && !canAnalyze())
        return;
    // The value is cast across unchanged, so Mode and AssistantResearchMode must keep the same
    // numbering.
    m_store.researchSettings().setResearchMode(static_cast<AssistantResearchMode>(mode));
}

void AssistantChatResearchContextViewModel::remove()
{
    if (isLocked())
        return;
    const AssistantStore::ResearchScope scope = m_store.researchSettings().currentResearchScope();
    if (scope.usesNewAttachments) {
        // The waiting attachments leave the composer; the chat's own choice
        // stays as stored.
        std::vector<QUuid> pending = m_store.pendingAttachmentIDs();
        // Only IDs in the scope go: pending A, B, C with scope A, C leaves B.
        std::erase_if(pending, [&](const QUuid& id) {
            return std::find(scope.attachmentIDs.begin(), scope.attachmentIDs.end(), id) != scope.attachmentIDs.end();
        });
        m_store.setPendingAttachmentIDs(std::move(pending));
        return;
    }
    // Set before the call, so a second remove() stops at isLocked() until the callback clears the
    // flag.
    m_isClearing = true;
    emit changed();
    // The removal runs to its end even when the panel goes meanwhile.
    QPointer<AssistantChatResearchContextViewModel> self(this);
    m_store.researchSettings().clearResearchSources([self] {
        if (!self)
            return;
        self->m_isClearing = false;
        emit self->changed();
    });
}

} // namespace qm
