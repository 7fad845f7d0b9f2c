// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStartPieces.h"

#include "ActiveTaskListModel.h"
#include "AssistantDropImport.h"
#include "AssistantListenPanelModel.h"
#include "AssistantStartScreenModel.h"
#include "AssistantStoreStartAdapter.h"

#include "assistant/chat/AssistantStore.h"

#include "base/RequiredCollaborator.h"
#include "core/roles/ListeningControl.h"
#include "library/HistoryStore.h"
#include "library/HistoryStoreTranscriptHistory.h"

namespace qm {

// Builds the start screen, task cards, listen panel and drop import over one store and one set of
// providers. The start screen and the drop import keep references to the store, so it is declared
// first in the class: it is made before them and destroyed after them. Both task lists get the
// same providers and differ only in scope, and the listen panel shares the providers' required
// settings.
AssistantStartPieces::AssistantStartPieces(std::unique_ptr<AssistantStartStore> store, WorkPool& work,
                                           std::shared_ptr<TranscriptHistory> history,
                                           std::shared_ptr<ListeningControl> listening,
                                           ActiveTaskProviders providers, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_startScreen(std::make_unique<AssistantStartScreenModel>(*m_store, std::move(history), providers))
    , m_taskCards(std::make_unique<ActiveTaskListModel>(providers, ActiveTaskListModel::Scope::everyTask))
    , m_listenPanel(std::make_unique<AssistantListenPanelModel>(
          std::move(listening), requiredCollaborator(providers.defaults, "AssistantStartPieces", "settings")))
    , m_dropImport(std::make_unique<AssistantDropImport>(*m_store, work))
{
}

// Wraps the application's store and history in the narrower interfaces and delegates to the other
// constructor. Without a history the library view is null and the strip has no library rows.
// Refreshing on library changes is connected here because only this constructor sees the concrete
// history store.
AssistantStartPieces::AssistantStartPieces(const Environment& environment, QObject* parent)
    : AssistantStartPieces(std::make_unique<AssistantStoreStartAdapter>(
                               requiredCollaborator(environment.store, "AssistantStartPieces", "store")),
                           environment.store->work(),
                           environment.history ? std::make_shared<HistoryStoreTranscriptHistory>(*environment.history)
                                               : nullptr,
                           environment.listening, environment.providers, parent)
{
    // The strip follows new, changed and deleted library items.
    if (environment.history)
        connect(environment.history, &HistoryStore::itemsChanged, m_startScreen.get(),
                &AssistantStartScreenModel::refresh);
}

AssistantStartPieces::~AssistantStartPieces() = default;

} // namespace qm
