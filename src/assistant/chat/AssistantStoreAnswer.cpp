// SPDX-License-Identifier: GPL-3.0-or-later
// The operations of a running answer: its streamed text, its end and the
// chat record it changes.
#include "assistant/chat/AssistantChatFailureText.h"
#include "assistant/chat/AssistantChatTitles.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "core/Localization.h"

#include <QMetaObject>
#include <QPointer>

namespace qm {

namespace {

// Streaming writes the answer to disk once per this many new characters.
constexpr qint64 checkpointStep = 384;

} // namespace

// Clears the checkpoint baseline along with setting the ids. If the last answer had been
// checkpointed at 2000 characters and that count stayed, a new answer would get no checkpoint
// before 2384.
void AssistantStore::beginActiveAnswer(const QUuid& conversationID, const QUuid& messageID)
{
    m_activeConversationID = conversationID;
    m_activeAssistantMessageID = messageID;
    m_lastPartialCheckpointCount = 0;
    m_partialLength.reset();
}

// Returns before the text is shown: the update is queued to the store's thread, so an answer's
// worker need not wait for the interface. The text is the whole answer so far, not the newest
// piece.
void AssistantStore::deliverPartialText(const QString& text, const QUuid& messageID)
{
    QPointer<AssistantStore> store(this);
    QMetaObject::invokeMethod(
        this,
        [store, text, messageID] {
            if (!store)
                return;
            store->m_telemetry.noteFirstToken();
            store->applyPartialText(text, messageID);
        },
        Qt::QueuedConnection);
}

void AssistantStore::applyPartialText(const QString& text, const QUuid& messageID)
{
    QM_EXPECT_MAIN_THREAD();
    // Deliveries are queued, so one can arrive after its answer has ended or another has begun.
    // Such late text is dropped.
    if (!m_isGenerating || m_activeAssistantMessageID != messageID)
        return;
    const auto message = std::find_if(m_messages.begin(), m_messages.end(),
                                      [&](const AssistantMessage& shown) { return shown.id == messageID; });
    // The message may be missing from the shown list, or already marked interrupted or failed;
    // late text must not overwrite an ended answer.
    if (message == m_messages.end() || message->status != AssistantMessageStatus::generating)
        return;
    message->text = text;
    notify();
    const qint64 length = m_partialLength.count(text);
    // Measured from the last checkpoint, not in fixed multiples: after one at 400 characters, a
    // text of 783 is only shown, while one of 784 is also written.
    if (length - m_lastPartialCheckpointCount < checkpointStep)
        return;
    // Moved forward before the write is known to succeed, so a failed checkpoint is not repeated
    // until another 384 characters have come.
    m_lastPartialCheckpointCount = length;
    // Nobody waits for the checkpoint; the store writes it only while the
    // stored answer is still generating, and a failure changes nothing.
    m_repository.perform(
        [chat = message->conversationID, messageID, text](AssistantRepository& repository) {
            repository.checkpointGeneratingText(chat, messageID, text);
        },
        this, [](std::exception_ptr) {});
}

// Changes the shown list only and saves nothing. An id that is not in the list is ignored without
// a notification.
void AssistantStore::replaceMessage(const AssistantMessage& message)
{
    QM_EXPECT_MAIN_THREAD();
    for (auto& shown : m_messages)
        if (shown.id == message.id) {
            shown = message;
            notify();
            return;
        }
}

// Ends the active answer but keeps the text streamed so far. A given done callback runs at once
// when no shown message is the active answer, otherwise after the save has succeeded or failed.
void AssistantStore::markActiveAnswer(AssistantMessageStatus status, const QString& errorText,
                                      std::function<void()> done)
{
    const auto message = std::find_if(m_messages.begin(), m_messages.end(), [&](const AssistantMessage& shown) {
        return m_activeAssistantMessageID && shown.id == *m_activeAssistantMessageID;
    });
    if (message == m_messages.end()) {
        if (done)
            done();
        return;
    }
    message->status = status;
    message->errorMessage = errorText;
    // Observers see the new status before the save reports back.
    notify();
    saveMessageCopy(*message, [done](bool) {
        if (done)
            done();
    });
}

void AssistantStore::markActiveAnswerInterrupted(const QString& errorText, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    markActiveAnswer(AssistantMessageStatus::interrupted, errorText, std::move(done));
}

void AssistantStore::markActiveAnswerFailed(const QString& errorText, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    markActiveAnswer(AssistantMessageStatus::failed, errorText, std::move(done));
}

// Works on its own copy, so later edits to the shown message do not reach this write. The callback
// learns only whether the save failed; the error itself is dropped.
void AssistantStore::saveMessageCopy(const AssistantMessage& message, std::function<void(bool failed)> done)
{
    QM_EXPECT_MAIN_THREAD();
    onRepository(
        [message](AssistantRepository& repository) { repository.updateMessage(message); },
        [done] {
            if (done)
                done(false);
        },
        [done](std::exception_ptr) {
            if (done)
                done(true);
        });
}

// The new title is shown first and saved afterwards, so a failed save reaches the callback while
// the list keeps the title. An unlisted chat counts as success. The callback is called unchecked
// and must not be empty.
void AssistantStore::titleChatFromFirstMessage(const QUuid& conversationID, const QString& text, Failure done)
{
    QM_EXPECT_MAIN_THREAD();
    for (auto& conversation : m_conversations) {
        if (conversation.id != conversationID)
            continue;
        conversation.title = titleFromFirstMessage(text);
        conversation.updatedAt = now();
        notify();
        onRepository(
            [copy = conversation](AssistantRepository& repository) { repository.saveConversation(copy); },
            [done] { done(nullptr); }, done);
        return;
    }
    done(nullptr);
}

// Saves first and updates the list only on success, the reverse of titleChatFromFirstMessage, so a
// failed save leaves the shown chat as it was.
void AssistantStore::touchConversation(const AssistantConversation& conversation, Failure done)
{
    QM_EXPECT_MAIN_THREAD();
    AssistantConversation copy = conversation;
    copy.updatedAt = now();
    onRepository(
        [copy](AssistantRepository& repository) { repository.saveConversation(copy); },
        [this, copy, done] {
            // Searched by id at this point because the list may have changed during the save. A
            // chat no longer listed is not added back, and the callback still reports success.
            for (auto& listed : m_conversations)
                if (listed.id == copy.id) {
                    listed = copy;
                    notify();
                    break;
                }
            done(nullptr);
        },
        done);
}

void AssistantStore::saveConversationReportingError(const AssistantConversation& conversation)
{
    QM_EXPECT_MAIN_THREAD();
    onRepository(
        [conversation](AssistantRepository& repository) { repository.saveConversation(conversation); }, [] {},
        [this](std::exception_ptr error) {
            m_errorMessage = localizedFromDefaults(chatFailureText(error));
            notify();
        });
}

// Without a selected chat the list is not read at all. If reading fails, the old list stays; a
// given callback runs in every case, so it cannot tell a refresh from a failure.
void AssistantStore::refreshConversationList(std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_selectedConversationID) {
        if (done)
            done();
        return;
    }
    const QUuid kept = *m_selectedConversationID;
    onRepository<std::vector<AssistantConversation>>(
        [](AssistantRepository& repository) { return repository.listConversations(); },
        [this, kept, done](std::vector<AssistantConversation> listed) {
            m_conversations = std::move(listed);
            m_selectedConversationID = kept;
            notify();
            if (done)
                done();
        },
        [done](std::exception_ptr) {
            if (done)
                done();
        });
}

} // namespace qm
