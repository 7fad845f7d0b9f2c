// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantChatDeletion.h"

#include "assistant/ExchangeMessageIDs.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/chat/AttachmentsByID.h"
#include "assistant/repository/AssistantRepository.h"
#include "base/ThreadContract.h"

#include <algorithm>

namespace qm {

namespace {

// Deletes whole chats, single exchanges or the content of the selected chat, holding the store's
// changing-conversation flag from the accepted request until just before the caller is answered.
// Disk work goes through `onRepository`, and its callbacks then bring the lists in AssistantStore
// into line. Several chats are deleted one after another, and that run ends by making sure a
// listed chat is selected. After a failure the affected parts are read again where possible,
// because a job that threw may already have changed the disk. Clearing a chat also tells a pending
// cleanup from other errors, since the composer is then emptied as well.
bool isCleanupPending(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AssistantRepositoryError& failure) {
        return failure.errorCase() == AssistantRepositoryError::Case::deletionCleanupPending;
    } catch (...) {
        return false;
    }
}

} // namespace

AssistantChatDeletion::AssistantChatDeletion(AssistantStore& store) : m_store(store) {}

// Drops the stashed draft of each chat that is no longer listed. `erase` returns the following
// entry, so the loop must not advance again after a removal.
void AssistantChatDeletion::keepDraftsOfListedChats()
{
    for (auto entry = m_store.m_conversationDrafts.begin(); entry != m_store.m_conversationDrafts.end();)
        entry = m_store.isListed(entry->first) ? std::next(entry) : m_store.m_conversationDrafts.erase(entry);
}

void AssistantChatDeletion::deleteConversations(const QSet<QUuid>& ids, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    // Only listed chats are taken, in list order, so unknown IDs are ignored. If none remain,
    // `done` runs without the flag being touched.
    std::vector<QUuid> targets;
    for (const auto& conversation : m_store.m_conversations)
        if (ids.contains(conversation.id))
            targets.push_back(conversation.id);
    if (!m_store.isReadyForInput() || targets.empty()) {
        if (done)
            done();
        return;
    }
    m_store.setChangingConversation(true);
    deleteNextConversation(std::move(targets), std::move(done));
}

// Each call deletes one chat and passes the rest on from its callback: A, B, C becomes B, C, then
// C, then an empty list, which ends the run. The first failure stops it, so with B failing, A is
// gone and C is never tried.
void AssistantChatDeletion::deleteNextConversation(std::vector<QUuid> targets, std::function<void()> done)
{
    if (targets.empty())
        return finishConversationDeletion(nullptr, std::move(done));
    const QUuid id = targets.front();
    targets.erase(targets.begin());
    m_store.onRepository(
        [id](AssistantRepository& repository) { repository.deleteConversation(id); },
        [this, id, targets, done] {
            // The chat and its draft leave memory only after the repository has deleted it, and
            // the notification shows the list shrinking chat by chat.
            std::erase_if(m_store.m_conversations, [&](const AssistantConversation& conversation) { return conversation.id == id; });
            m_store.m_conversationDrafts.erase(id);
            m_store.notify();
            deleteNextConversation(targets, done);
        },
        [this, done](std::exception_ptr error) {
            // Later chats stay; the list shows what the disk now holds.
            m_store.onRepository<std::vector<AssistantConversation>>(
                [](AssistantRepository& repository) { return repository.listConversations(); },
                [this, error, done](std::vector<AssistantConversation> listed) {
                    m_store.m_conversations = std::move(listed);
                    // The deletion's error goes along, so it is still reported when the reread
                    // works. If the reread fails too, the shown list stays and the same error is
                    // passed on.
                    finishConversationDeletion(error, done);
                },
                [this, error, done](std::exception_ptr) { finishConversationDeletion(error, done); });
        });
}

void AssistantChatDeletion::finishConversationDeletion(std::exception_ptr kept, std::function<void()> done)
{
    // Needed after a failed run as well, since the reread list may have lost more chats than the
    // callbacks removed.
    keepDraftsOfListedChats();
    // An error from selecting or creating a chat outranks the one kept from the deletion, as only
    // one is reported. An older message is cleared only when both are absent.
    const auto finish = [this, kept, done](std::exception_ptr error) {
        if (error)
            m_store.reportFailure(error);
        else if (kept)
            m_store.reportFailure(kept);
        else
            m_store.m_error.reset();
        m_store.setChangingConversation(false);
        if (done)
            done();
    };
    // If the selected chat survived, nothing is switched. Otherwise the first listed chat is
    // activated, or a new one is inserted when the list is empty, so the selection doesn't stay on
    // a deleted chat.
    if (m_store.m_selectedConversationID && m_store.isListed(*m_store.m_selectedConversationID))
        return finish(nullptr);
    if (!m_store.m_conversations.empty())
        return m_store.activateConversation(m_store.m_conversations.front().id, true, finish);
    m_store.insertNewConversation(QStringLiteral("New chat"), std::nullopt, QString(), finish);
}

void AssistantChatDeletion::deleteExchange(const QUuid& messageID, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    const auto answer = [done](bool deleted) {
        if (done)
            done(deleted);
    };
    if (!m_store.isReadyForInput() || !m_store.m_selectedConversationID)
        return answer(false);
    // Worked out from the loaded messages, before the flag is set; an empty set therefore answers
    // false with nothing to undo.
    const QSet<QUuid> ids = exchangeMessageIDs(messageID, m_store.m_messages);
    if (ids.isEmpty())
        return answer(false);
    const QUuid chat = *m_store.m_selectedConversationID;
    m_store.setChangingConversation(true);
    m_store.onRepository<std::vector<AssistantConversation>>(
        [chat, ids](AssistantRepository& repository) {
            // The list is read in the same job as the deletion, so an error in `listConversations`
            // reports failure although the messages are already deleted. The failure path
            // therefore loads the messages again.
            repository.deleteMessages(chat, ids);
            return repository.listConversations();
        },
        [this, ids, answer](std::vector<AssistantConversation> listed) {
            // The same IDs are removed from memory, so the messages need no reload after a
            // success.
            std::erase_if(m_store.m_messages, [&](const AssistantMessage& message) { return ids.contains(message.id); });
            m_store.m_conversations = std::move(listed);
            m_store.m_error.reset();
            m_store.setChangingConversation(false);
            answer(true);
        },
        [this, chat, answer](std::exception_ptr error) {
            m_store.onRepository<std::vector<AssistantMessage>>(
                [chat](AssistantRepository& repository) { return repository.loadMessages(chat); },
                [this, error, answer](std::vector<AssistantMessage> messages) {
                    m_store.m_messages = std::move(messages);
                    m_store.reportFailure(error);
                    m_store.setChangingConversation(false);
                    answer(false);
                },
                [this, error, answer](std::exception_ptr) {
                    // The messages couldn't be read either, so the shown ones stay. The deletion's
                    // error is reported, not the reread's.
                    m_store.reportFailure(error);
                    m_store.setChangingConversation(false);
                    answer(false);
                });
        });
}

void AssistantChatDeletion::clearConversation(const QUuid& id, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    const auto answer = [done](bool cleared) {
        if (done)
            done(cleared);
    };
    // Only the selected chat can be cleared. An empty selection differs from every ID, so it is
    // refused here too.
    if (!m_store.isReadyForInput() || m_store.m_selectedConversationID != id)
        return answer(false);
    m_store.setChangingConversation(true);
    // Shared by the three steps that can fail: the clearing, the activation and the listing.
    const auto failed = [this, id, answer](std::exception_ptr error) { endClearFailure(id, error, answer); };
    m_store.onRepository(
        [id](AssistantRepository& repository) { repository.clearConversation(id); },
        [this, id, answer, failed] {
            // The stashed draft, the composer text and its attachments are emptied before the chat
            // is activated again, so nothing typed for the old content is left when that starts.
            m_store.m_conversationDrafts.erase(id);
            m_store.m_draft.clear();
            m_store.m_pendingAttachmentIDs.clear();
            m_store.activateConversation(id, false, [this, answer, failed](std::exception_ptr error) {
                if (error)
                    return failed(error);
                m_store.onRepository<std::vector<AssistantConversation>>(
                    [](AssistantRepository& repository) { return repository.listConversations(); },
                    [this, answer](std::vector<AssistantConversation> listed) {
                        m_store.m_conversations = std::move(listed);
                        // Released only after the last of the nested steps, so no other chat
                        // change starts between them.
                        m_store.setChangingConversation(false);
                        answer(true);
                    },
                    failed);
            });
        },
        failed);
}

// Answers false with the error that stopped the clearing, however much could be read again.
void AssistantChatDeletion::endClearFailure(const QUuid& id, std::exception_ptr error, std::function<void(bool)> done)
{
    struct Reloaded {
        std::optional<std::vector<AssistantConversation>> conversations;
        std::optional<std::vector<AssistantMessage>> messages;
        std::optional<std::vector<AssistantAttachmentContext>> attachments;
    };
    // Each reload that works replaces its part; the others keep what is shown.
    m_store.onRepository<Reloaded>(
        [id](AssistantRepository& repository) {
            // An unset part means it couldn't be read; an empty list was read and replaces what is
            // shown, as it should once the messages are gone.
            Reloaded reloaded;
            try {
                reloaded.conversations = repository.listConversations();
            } catch (...) {
            }
            try {
                reloaded.messages = repository.loadMessages(id);
            } catch (...) {
            }
            try {
                reloaded.attachments = repository.loadAttachments(id);
            } catch (...) {
            }
            return reloaded;
        },
        [this, id, error, done](Reloaded reloaded) {
            if (reloaded.conversations)
                m_store.m_conversations = std::move(*reloaded.conversations);
            if (reloaded.messages)
                m_store.m_messages = std::move(*reloaded.messages);
            if (reloaded.attachments)
                m_store.m_attachments = attachmentsByID(*reloaded.attachments);
            // With only the cleanup outstanding, the composer and the draft are emptied as after a
            // success. For other errors this step leaves them, so text typed for a chat that
            // couldn't be cleared isn't lost.
            if (isCleanupPending(error)) {
                m_store.m_draft.clear();
                m_store.m_pendingAttachmentIDs.clear();
                m_store.m_conversationDrafts.erase(id);
            }
            m_store.reportFailure(error);
            m_store.setChangingConversation(false);
            done(false);
        },
        [this, error, done](std::exception_ptr) {
            m_store.reportFailure(error);
            m_store.setChangingConversation(false);
            done(false);
        });
}

} // namespace qm
