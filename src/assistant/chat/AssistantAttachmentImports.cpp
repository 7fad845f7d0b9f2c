// SPDX-License-Identifier: GPL-3.0-or-later
// Files attached to the selected chat: made into attachments off the main
// thread, stored by the chat repository, offered to the research store when
// they became research sources, and removed again.
#include "assistant/chat/AssistantAttachmentImports.h"

#include "assistant/attachments/AttachmentPreparation.h"
#include "assistant/chat/AssistantChatFailureText.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "base/MainThread.h"

#include <QPointer>

#include <algorithm>

namespace qm {

// An import runs in stages joined by callbacks: a chat is ensured, a worker thread prepares the
// file, the result is posted to the main thread, the repository stores it, and the research store
// may adopt its source. The store's importing flag is held through all of this, and success and
// failure end in the same `finish` step. Deleting holds the changing-conversation flag instead and
// rereads the chat if it fails. What the screen shows lives in AssistantStore; besides its
// reference to that store, this class keeps the recognizer and the worker.
AssistantAttachmentImports::AssistantAttachmentImports(AssistantStore& store) : m_store(store) {}

void AssistantAttachmentImports::importAttachments(const QString& path, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    // An answer may be generating meanwhile; a chat change or a load may not.
    if (m_store.m_isImporting || m_store.m_isChangingConversation || m_store.m_isLoading) {
        if (done)
            done();
        return;
    }
    // Set before the first asynchronous step, so that a second import is turned away by the check
    // above until `finish` clears it.
    m_store.m_isImporting = true;
    m_store.notify();
    // The common end of every stage. The error is reported and the flag cleared before `done`
    // runs, so the caller finds the import over; `done` itself isn't told whether it worked.
    const std::function<void(std::exception_ptr)> finish = [this, done](std::exception_ptr error) {
        if (error)
            m_store.reportFailure(error);
        m_store.m_isImporting = false;
        m_store.notify();
        if (done)
            done();
    };
    m_store.ensureConversation([this, path, finish](std::optional<AssistantConversation> chat, std::exception_ptr error) {
        if (error)
            return finish(error);
        // Linux has no security-scoped access: the file is read as it is.
        const ResearchDocumentImporter::Recognizer recognizer =
            m_attachmentRecognizer ? m_attachmentRecognizer : ResearchDocumentImporter::standardRecognizer();
        // The worker only carries this pointer along; it is tested on the main thread, once the
        // posted result arrives.
        QPointer<AssistantStore> store(&m_store);
        // Without an error the chat is taken to be present. Its ID is copied for the worker, so
        // the file is prepared for this chat whatever is selected later.
        const QUuid chatID = chat->id;
        // The previous import has handed its result over already.
        if (m_importWorker.joinable())
            m_importWorker.join();
        // The worker is joined before the store's pool goes.
        m_importWorker = std::jthread([store, path, chatID, recognizer, finish,
                                       readers = &m_store.m_work](std::stop_token token) {
            std::optional<AssistantPreparedAttachment> prepared;
            std::exception_ptr failure;
            try {
                prepared = AssistantAttachmentImporter::prepare(path, chatID, recognizer, *readers, token);
            } catch (...) {
                // An exception that left the thread function would end the program, so it travels
                // to the main thread as a value.
                failure = std::current_exception();
            }
            // Carries either a failure or a prepared attachment. The store is tested first because
            // `finish` works on it; the lambda is mutable so that the attachment can be moved out.
            postToMainThread([store, prepared = std::move(prepared), failure, finish]() mutable {
                if (!store)
                    return;
                if (failure)
                    return finish(failure);
                store->attachmentImports().storeImportedAttachment(std::move(*prepared), finish);
            });
        });
    });
}

void AssistantAttachmentImports::storeImportedAttachment(AssistantPreparedAttachment prepared,
                                             std::function<void(std::exception_ptr)> done)
{
    // Copied before `prepared` is moved into the repository job, because the success step needs
    // the text for the attachment's context.
    const QString extractedText = prepared.extractedText;
    ResearchOriginalStore* originals = m_store.m_researchOriginals;
    m_store.onRepository<AssistantAttachment>(
        [prepared = std::move(prepared), originals](AssistantRepository& repository) mutable {
            return repository.importAttachment(std::move(prepared), originals);
        },
        [this, extractedText, done](AssistantAttachment stored) {
            // Entered only after the repository has stored it; a failed store goes straight to
            // `done` and leaves the map as it was.
            m_store.m_attachments[stored.id] = AssistantAttachmentContext{stored, extractedText};
            m_store.notify();
            // The ID is captured by value because the registration may end after `stored` is gone.
            // The search before the insertion keeps an ID from being pending twice.
            registerResearchSource(stored, [this, id = stored.id, done](std::exception_ptr error) {
                // The attachment is stored either way; only a success makes it pending.
                if (!error && std::find(m_store.m_pendingAttachmentIDs.begin(), m_store.m_pendingAttachmentIDs.end(), id) ==
                                  m_store.m_pendingAttachmentIDs.end())
                    m_store.m_pendingAttachmentIDs.push_back(id);
                done(error);
            });
        },
        done);
}

// Having nothing to register counts as success, so an attachment without a research source becomes
// pending at once. An error from the adoption reaches `done` and keeps it from becoming pending.
void AssistantAttachmentImports::registerResearchSource(const AssistantAttachment& stored,
                                            std::function<void(std::exception_ptr)> done)
{
    if (!stored.researchSourceID || !m_store.researchStore())
        return done(nullptr);
    QPointer<AssistantStore> store(&m_store);
    const QUuid sourceID = *stored.researchSourceID;
    m_store.researchStore()->loadIfNeeded([store, sourceID, done] {
        if (!store)
            return;
        // A busy research store lists the source when it next loads.
        if (store->m_researchStore->isBusy())
            return done(nullptr);
        store->m_researchStore->adoptSource({sourceID}, [store, done](ResearchOutcome<std::monostate> outcome) {
            if (store)
                done(outcome.error);
        });
    });
}

// Keeps the order of the pending IDs. An ID without a loaded attachment is skipped, so the result
// can be shorter than the pending list.
std::vector<AssistantAttachmentContext> AssistantAttachmentImports::pendingAttachmentContexts() const
{
    QM_EXPECT_MAIN_THREAD();
    std::vector<AssistantAttachmentContext> contexts;
    for (const QUuid& id : m_store.m_pendingAttachmentIDs)
        if (const auto found = m_store.m_attachments.find(id); found != m_store.m_attachments.end())
            contexts.push_back(found->second);
    return contexts;
}

void AssistantAttachmentImports::deleteAttachment(const QUuid& attachmentID, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    const auto answer = [done](bool deleted) {
        if (done)
            done(deleted);
    };
    // A refusal answers false without an error message and before the flag is set, so nothing has
    // to be undone.
    if (!m_store.isReadyForInput() || !m_store.m_selectedConversationID || !m_store.m_attachments.contains(attachmentID))
        return answer(false);
    const QUuid chatID = *m_store.m_selectedConversationID;
    m_store.setChangingConversation(true);
    struct Reloaded {
        std::vector<AssistantMessage> messages;
        std::vector<AssistantConversation> conversations;
    };
    m_store.onRepository<Reloaded>(
        [chatID, attachmentID](AssistantRepository& repository) {
            // The deletion and both reloads are one job. If a reload throws, the failure path runs
            // although the attachment is already deleted, which is why that path rereads instead
            // of assuming that nothing changed.
            repository.deleteAttachment(chatID, attachmentID);
            return Reloaded{repository.loadMessages(chatID), repository.listConversations()};
        },
        [this, chatID, attachmentID, answer](Reloaded reloaded) {
            // The ID goes from the loaded attachments, the composer and the chat's stashed draft;
            // one left behind would name an attachment that no longer exists.
            m_store.m_attachments.erase(attachmentID);
            std::erase(m_store.m_pendingAttachmentIDs, attachmentID);
            if (const auto stash = m_store.m_conversationDrafts.find(chatID); stash != m_store.m_conversationDrafts.end())
                std::erase(stash->second.attachments, attachmentID);
            m_store.m_messages = std::move(reloaded.messages);
            m_store.m_conversations = std::move(reloaded.conversations);
            m_store.m_error.reset();
            m_store.setChangingConversation(false);
            answer(true);
        },
        [this, chatID, answer](std::exception_ptr error) { recoverFromAttachmentDeletion(chatID, error, answer); });
}

// Ends with false and the deletion's own error, even when every part could be read again.
void AssistantAttachmentImports::recoverFromAttachmentDeletion(const QUuid& conversationID, std::exception_ptr error,
                                                   std::function<void(bool)> done)
{
    struct Reread {
        std::optional<std::vector<AssistantMessage>> messages;
        std::optional<std::vector<AssistantConversation>> conversations;
        std::optional<std::vector<AssistantAttachmentContext>> attachments;
    };
    // The screen shows what is really stored: each part that can be read
    // again replaces what is shown.
    const auto reread = [conversationID](AssistantRepository& repository) {
        // An unset part means it couldn't be read, while an empty list is a valid result and does
        // replace what is shown. Each part has its own try block, so one failure doesn't cost the
        // others.
        Reread out;
        try {
            out.messages = repository.loadMessages(conversationID);
        } catch (...) {
        }
        try {
            out.conversations = repository.listConversations();
        } catch (...) {
        }
        try {
            out.attachments = repository.loadAttachments(conversationID);
        } catch (...) {
        }
        return out;
    };
    const auto end = [this, error, done] {
        m_store.reportFailure(error);
        m_store.setChangingConversation(false);
        done(false);
    };
    m_store.onRepository<Reread>(
        reread,
        [this, end](Reread out) {
            if (out.messages)
                m_store.m_messages = std::move(*out.messages);
            if (out.conversations)
                m_store.m_conversations = std::move(*out.conversations);
            if (out.attachments) {
                m_store.m_attachments.clear();
                for (auto& context : *out.attachments)
                    m_store.m_attachments.emplace(context.attachment.id, std::move(context));
                // With A and B pending and only A read back, B is dropped from the composer.
                std::erase_if(m_store.m_pendingAttachmentIDs, [&](const QUuid& id) { return !m_store.m_attachments.contains(id); });
            }
            end();
        },
        [end](std::exception_ptr) { end(); });
}

} // namespace qm
