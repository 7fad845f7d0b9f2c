// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantChatPreferences.h"

#include "assistant/chat/AssistantChatTitles.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "base/ThreadContract.h"

namespace qm {

// Edits the answer preferences of the selected chat in the store's own list and queues a save of
// the result. Each setter checks that it is on the main thread, then passes a small edit to one
// shared routine, which finds the chat, applies the edit, stamps the time, notifies and saves.
// Calls made while no edit is allowed return silently, so callers get no sign of a dropped change.
AssistantChatPreferences::AssistantChatPreferences(AssistantStore& store) : m_store(store) {}

void AssistantChatPreferences::changePreference(const std::function<void(AssistantConversationPreferences&)>& change)
{
    // The last test also guards the dereference of the selected id in the loop below.
    if (m_store.m_isChangingConversation || m_store.m_isLoading || !m_store.m_selectedConversationID)
        return;
    // By reference, so the edit lands in the store's list; an id with no match changes and saves
    // nothing.
    for (auto& conversation : m_store.m_conversations) {
        if (conversation.id != *m_store.m_selectedConversationID)
            continue;
        change(conversation.preferences);
        // Stamped before the save copies the chat, so the stored record carries the new time.
        // Setting an equal value also stamps and saves.
        conversation.updatedAt = m_store.now();
        m_store.notify();
        // Nobody waits for this save; a failure keeps the change in memory.
        m_store.m_repository.perform([copy = conversation](AssistantRepository& repository) { repository.saveConversation(copy); },
                             nullptr, [](std::exception_ptr) {});
        return;
    }
}

void AssistantChatPreferences::setPersona(AssistantPersona value)
{
    QM_EXPECT_MAIN_THREAD();
    changePreference([value](AssistantConversationPreferences& preferences) { preferences.persona = value; });
}

void AssistantChatPreferences::setTone(AssistantTone value)
{
    QM_EXPECT_MAIN_THREAD();
    changePreference([value](AssistantConversationPreferences& preferences) { preferences.tone = value; });
}

void AssistantChatPreferences::setVerbosity(AssistantVerbosity value)
{
    QM_EXPECT_MAIN_THREAD();
    changePreference([value](AssistantConversationPreferences& preferences) { preferences.verbosity = value; });
}

void AssistantChatPreferences::setOutputFormat(AssistantOutputFormat value)
{
    QM_EXPECT_MAIN_THREAD();
    changePreference([value](AssistantConversationPreferences& preferences) { preferences.outputFormat = value; });
}

void AssistantChatPreferences::setCustomInstructions(const QString& text)
{
    QM_EXPECT_MAIN_THREAD();
    changePreference([text](AssistantConversationPreferences& preferences) {
        // Cut before storing: 4,200 characters keep their first 4,000, with leading spaces
        // counted.
        preferences.customInstructions = leadingCustomInstructions(text);
    });
}

} // namespace qm
