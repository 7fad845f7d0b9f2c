// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStoreStartAdapter.h"

#include "assistant/chat/AssistantStore.h"

namespace qm {

// Forwards each call of the start-store interface to the chat store. It keeps no copy of the
// chats, selection or draft, so a read gives what the store answers at that moment.
AssistantStoreStartAdapter::AssistantStoreStartAdapter(AssistantStore& store, QObject* parent)
    : AssistantStartStore(parent)
    , m_store(store)
{
    // Signal joined to signal: a change in the store reaches whoever listens to the interface. The
    // connection ends with the adapter, as the adapter is its receiver.
    connect(&m_store, &AssistantChatControl::changed, this, &AssistantStartStore::changed);
}

std::vector<AssistantConversation> AssistantStoreStartAdapter::conversations() const
{
    return m_store.conversations();
}

std::optional<QUuid> AssistantStoreStartAdapter::selectedConversationID() const
{
    return m_store.selectedConversationID();
}

bool AssistantStoreStartAdapter::isGenerating() const
{
    return m_store.isGenerating();
}

void AssistantStoreStartAdapter::selectConversation(const QUuid& id)
{
    m_store.selectConversation(id);
}

QString AssistantStoreStartAdapter::draft() const
{
    return m_store.draft();
}

void AssistantStoreStartAdapter::setDraft(const QString& text)
{
    m_store.setDraft(text);
}

void AssistantStoreStartAdapter::importAttachment(const QString& path, std::function<void()> done)
{
    // The callback is handed on, not called or kept here.
    m_store.attachmentImports().importAttachments(path, std::move(done));
}

void AssistantStoreStartAdapter::setErrorMessage(const QString& message)
{
    // The start-up's own words, of no known cause.
    m_store.setErrorMessage({message, std::nullopt});
}

} // namespace qm
