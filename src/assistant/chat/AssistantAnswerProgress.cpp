// SPDX-License-Identifier: GPL-3.0-or-later
// The operations of a running answer: its streamed text, its end and the
// chat record it changes.
#include "assistant/chat/AssistantAnswerProgress.h"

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

// Keeps a reference to the store and changes the store's own fields, so the store must outlive
// this object. Only the checkpoint counters are held here.
AssistantAnswerProgress::AssistantAnswerProgress(AssistantStore& store) : m_store(store) {}

void AssistantAnswerProgress::setGenerating(bool value)
{
    m_store.m_isGenerating = value;
    m_store.notify();
}

// Has to run before partial text for this message arrives: text whose id is not the active one is
// dropped.
void AssistantAnswerProgress::beginActiveAnswer(const QUuid& conversationID, const QUuid& messageID)
{
    m_store.m_activeConversationID = conversationID;
    m_store.m_activeAssistantMessageID = messageID;
    // Left over from an earlier answer, this count would delay the first checkpoint: after a last
    // checkpoint at 2,000 characters, the new answer would not be written until it reached 2,384.
    m_lastPartialCheckpointCount = 0;
    m_partialLength.reset();
}

void AssistantAnswerProgress::deliverPartialText(const QString& text, const QUuid& messageID)
{
    QPointer<AssistantStore> store(&m_store);
    // Queued, so the text is applied later on the store's thread and the caller does not wait. The
    // guarded pointer covers a store destroyed before then.
    QMetaObject::invokeMethod(
        &m_store,
        [store, text, messageID] {
            if (!store)
                return;
            store->m_telemetry.noteFirstToken();
            store->answerProgress().applyPartialText(text, messageID);
        },
        Qt::QueuedConnection);
}

void AssistantAnswerProgress::applyPartialText(const QString& text, const QUuid& messageID)
{
    QM_EXPECT_MAIN_THREAD();
    // A queued delivery can arrive after its answer has ended or another has begun; both are
    // dropped here. The status test below also protects an answer already marked failed or
    // interrupted but not yet ended.
    if (!m_store.m_isGenerating || m_store.m_activeAssistantMessageID != messageID)
        return;
    const auto message = std::find_if(m_store.m_messages.begin(), m_store.m_messages.end(),
                                      [&](const AssistantMessage& shown) { return shown.id == messageID; });
    if (message == m_store.m_messages.end() || message->status != AssistantMessageStatus::generating)
        return;
    // Each delivery carries the whole answer so far, so it replaces the shown text instead of
    // being appended.
    message->text = text;
    m_store.notify();
    const qint64 length = m_partialLength.count(text);
    // At 383 characters nothing is written, at 384 the first checkpoint is. If one delivery jumps
    // to 1,000, that makes a single write and the next is due at 1,384.
    if (length - m_lastPartialCheckpointCount < checkpointStep)
        return;
    // Moved on before the outcome of the write is known, so a failed checkpoint is not retried
    // until another full step of text has come in.
    m_lastPartialCheckpointCount = length;
    // Nobody waits for the checkpoint; the store writes it only while the
    // stored answer is still generating, and a failure changes nothing.
    m_store.m_repository.perform(
        [chat = message->conversationID, messageID, text](AssistantRepository& repository) {
            repository.checkpointGeneratingText(chat, messageID, text);
        },
        &m_store, [](std::exception_ptr) {});
}

// Changes only the shown copy and saves nothing. A message that is not shown is ignored, without a
// notification.
void AssistantAnswerProgress::replaceMessage(const AssistantMessage& message)
{
    QM_EXPECT_MAIN_THREAD();
    for (auto& shown : m_store.m_messages)
        if (shown.id == message.id) {
            shown = message;
            m_store.notify();
            return;
        }
}

// Shows the final status at once and then saves it. `done` runs after the save whether or not it
// succeeded, or immediately when no active message is shown. The answer still counts as active and
// generating afterwards; `endAnswer` clears that.
void AssistantAnswerProgress::markActiveAnswer(AssistantMessageStatus status, const CausedFailure& failure,
                                               std::function<void()> done)
{
    const std::optional<QUuid>& active = m_store.m_activeAssistantMessageID;
    const auto message = std::find_if(m_store.m_messages.begin(), m_store.m_messages.end(),
                                      [&](const AssistantMessage& shown) { return active && shown.id == *active; });
    if (message == m_store.m_messages.end()) {
        if (done)
            done();
        return;
    }
    message->status = status;
    message->errorMessage = failure.message;
    message->errorCause = failure.cause;
    m_store.notify();
    saveMessageCopy(*message, [done](bool) {
        if (done)
            done();
    });
}

void AssistantAnswerProgress::markActiveAnswerInterrupted(const QString& errorText, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    markActiveAnswer(AssistantMessageStatus::interrupted, {errorText, std::nullopt}, std::move(done));
}

void AssistantAnswerProgress::markActiveAnswerFailed(const CausedFailure& failure, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    markActiveAnswer(AssistantMessageStatus::failed, failure, std::move(done));
}

void AssistantAnswerProgress::endAnswer(std::function<void()> done)
{
    // The ids are cleared before `setGenerating` notifies, so observers do not see a finished
    // answer that is still marked active.
    m_store.m_activeConversationID.reset();
    m_store.m_activeAssistantMessageID.reset();
    setGenerating(false);
    if (done)
        done();
}

void AssistantAnswerProgress::saveMessageCopy(const AssistantMessage& message, std::function<void(bool failed)> done)
{
    QM_EXPECT_MAIN_THREAD();
    // The message is captured by value, so the repository writes it as it was at this call even if
    // the shown one changes later. Either outcome reaches `done` as a flag, not as an exception.
    m_store.onRepository(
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

// `done` receives null on success and the exception otherwise; it is called without a test, so it
// must not be empty. The new title shows before it is saved and is not taken back if saving fails.
// An unknown chat counts as success.
void AssistantAnswerProgress::titleChatFromFirstMessage(const QUuid& conversationID, const QString& text, Failure done)
{
    QM_EXPECT_MAIN_THREAD();
    for (auto& conversation : m_store.m_conversations) {
        if (conversation.id != conversationID)
            continue;
        conversation.title = titleFromFirstMessage(text);
        conversation.updatedAt = m_store.now();
        m_store.notify();
        m_store.onRepository(
            [copy = conversation](AssistantRepository& repository) { repository.saveConversation(copy); },
            [done] { done(nullptr); }, done);
        return;
    }
    done(nullptr);
}

void AssistantAnswerProgress::touchConversation(const AssistantConversation& conversation, Failure done)
{
    QM_EXPECT_MAIN_THREAD();
    AssistantConversation copy = conversation;
    copy.updatedAt = m_store.now();
    // Saved first and listed afterwards, the reverse of the titling above: if the save fails, the
    // list keeps its old entry and time.
    m_store.onRepository(
        [copy](AssistantRepository& repository) { repository.saveConversation(copy); },
        [this, copy, done] {
            for (auto& listed : m_store.m_conversations)
                if (listed.id == copy.id) {
                    listed = copy;
                    m_store.notify();
                    break;
                }
            done(nullptr);
        },
        done);
}

// Success is silent. A failure is turned into chat wording, localized and put in the store's
// error, so no callback is needed.
void AssistantAnswerProgress::saveConversationReportingError(const AssistantConversation& conversation)
{
    QM_EXPECT_MAIN_THREAD();
    m_store.onRepository(
        [conversation](AssistantRepository& repository) { repository.saveConversation(conversation); }, [] {},
        [this](std::exception_ptr error) {
            CausedFailure failure = chatFailure(error);
            failure.message = localizedFromDefaults(failure.message);
            m_store.m_error = failure;
            m_store.notify();
        });
}

void AssistantAnswerProgress::refreshConversationList(std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    // Without a selected chat the list is not reloaded, and `done` still runs.
    if (!m_store.m_selectedConversationID) {
        if (done)
            done();
        return;
    }
    const QUuid kept = *m_store.m_selectedConversationID;
    m_store.onRepository<std::vector<AssistantConversation>>(
        [](AssistantRepository& repository) { return repository.listConversations(); },
        [this, kept, done](std::vector<AssistantConversation> listed) {
            m_store.m_conversations = std::move(listed);
            m_store.m_selectedConversationID = kept;
            m_store.notify();
            if (done)
                done();
        },
        [done](std::exception_ptr) {
            if (done)
                done();
        });
}

} // namespace qm
