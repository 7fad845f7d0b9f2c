// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantStore.h"

#include "assistant/chat/AssistantChatFailureText.h"
#include "assistant/chat/AssistantChatTitles.h"
#include "assistant/chat/AttachmentsByID.h"
#include "assistant/repository/AssistantRepository.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace qm {

namespace {

const QString newChat = QStringLiteral("New chat");

// Brings a chat's messages and attachments back from one repository operation, so the main thread
// swaps both in together.
struct LoadedChat {
    std::vector<AssistantMessage> messages;
    std::vector<AssistantAttachmentContext> attachments;
};

} // namespace

// The form for operations without a result. It splits the queue's single callback in two, so
// either `succeeded` or `failed` runs, never both.
void AssistantStore::onRepository(std::function<void(AssistantRepository&)> operation,
                                  std::function<void()> succeeded, Failure failed)
{
    m_repository.perform(std::move(operation), this,
                         [succeeded = std::move(succeeded), failed = std::move(failed)](std::exception_ptr error) {
                             if (error)
                                 failed(error);
                             else
                                 succeeded();
                         });
}

AssistantStore::AssistantStore(AssistantRepository& repository, QObject* parent) : m_repository(repository)
{
    setParent(parent);
}

// Builds on the plain constructor, then adds the research parts. The research store and the
// originals are borrowed, not owned; the research service exists only in a store made this way.
AssistantStore::AssistantStore(AssistantRepository& repository, ResearchStoreOperations& researchStore,
                               ResearchOriginalStore* researchOriginals, QObject* parent)
    : AssistantStore(repository, parent)
{
    m_researchStore = &researchStore;
    m_researchOriginals = researchOriginals;
    m_researchService = std::make_unique<AssistantResearchService>(researchStore);
}

AssistantStore::~AssistantStore()
{
    // The worker's turn ends on its stop; what it finishes is dropped.
    m_isBeingDestroyed = true;
    // The flag has to be set before this. A `QPointer` to the store is not yet null while this
    // destructor runs, so a queued tool message can tell only by the flag that it must leave the
    // state alone.
    stopForQuit();
}

QDateTime AssistantStore::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

// Returns a copy, so changing it does not change the list. None is also the answer when an id is
// selected but its chat is not listed.
std::optional<AssistantConversation> AssistantStore::selectedConversation() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_selectedConversationID)
        return std::nullopt;
    for (const auto& conversation : m_conversations)
        if (conversation.id == *m_selectedConversationID)
            return conversation;
    return std::nullopt;
}

bool AssistantStore::isListed(const QUuid& id) const
{
    return std::any_of(m_conversations.begin(), m_conversations.end(),
                       [&](const AssistantConversation& conversation) { return conversation.id == id; });
}

void AssistantStore::setPendingAttachmentIDs(std::vector<QUuid> ids)
{
    QM_EXPECT_MAIN_THREAD();
    m_pendingAttachmentIDs = std::move(ids);
    notify();
}

// Unchanged text sends no signal, so a view that writes back the draft it was just told of does
// not start another round of updates.
void AssistantStore::setDraft(const QString& text)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_draft == text)
        return;
    m_draft = text;
    notify();
}

void AssistantStore::setChangingConversation(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    m_isChangingConversation = value;
    notify();
}

void AssistantStore::setErrorMessage(const CausedFailure& failure)
{
    QM_EXPECT_MAIN_THREAD();
    m_error = failure.message.isEmpty() ? std::nullopt : std::optional(failure);
    // Ends a note even when the new failure has the very same words, which `errorMessageIsNote`
    // could not tell apart by comparing text.
    m_note.reset();
    notify();
}

// Keeps the text twice, on the error line and in `m_note`. The line counts as a note while the two
// agree, so a different failure put there later ends it without touching `m_note`.
void AssistantStore::setNote(const QString& note)
{
    QM_EXPECT_MAIN_THREAD();
    m_error = note.isEmpty() ? std::nullopt : std::optional(CausedFailure{note, std::nullopt});
    m_note = errorMessage();
    notify();
}

// Points into `m_messages`; do not keep it across anything that appends to or replaces that list.
const AssistantMessage* AssistantStore::shownMessage(const QUuid& id) const
{
    const auto found = std::find_if(m_messages.begin(), m_messages.end(),
                                    [&](const AssistantMessage& message) { return message.id == id; });
    return found == m_messages.end() ? nullptr : &*found;
}

// Sets the line without notifying. Callers follow it with `notify` or `setChangingConversation`,
// which publish it together with the flag they lower.
void AssistantStore::reportFailure(std::exception_ptr error)
{
    m_error = chatFailure(error);
}

bool AssistantStore::isReadyForInput()
{
    QM_EXPECT_MAIN_THREAD();
    return !m_isGenerating && !m_isImporting && !m_isLoading && !m_isChangingConversation &&
           !m_modelConsent.isWaitingForModelInventory() && !m_approvals.pendingApproval() &&
           !m_modelConsent.pendingModelDownload();
}

OneShot<bool> AssistantStore::requestAgentApproval(const AssistantToolProposal& proposal)
{
    return m_approvals.requestAgentApproval(proposal);
}

void AssistantStore::appendAgentToolMessage(const AssistantMessage& message)
{
    // On the agent's worker: the blocking store call, then the main thread
    // shows the stored message before the agent goes on.
    const AssistantMessage stored = m_repository.appendMessage(message);
    // On the main thread the wait below would block the very event loop that has to run the queued
    // step, so the message is shown directly.
    if (QThread::currentThread() == thread()) {
        m_messages.push_back(stored);
        notify();
        return;
    }
    // The wait ends on the turn's stop too, so a main thread that stops the
    // turn and waits for its worker is never waited for in turn.
    OneShot<bool> shown;
    QPointer<AssistantStore> store(this);
    // Queued on the application object rather than the store, because events for a destroyed
    // object are dropped. This way the step still runs once the store is gone, and `resume`
    // releases the worker in either case.
    QMetaObject::invokeMethod(
        qApp,
        [store, stored, shown]() mutable {
            if (store && !store->m_isBeingDestroyed) {
                store->m_messages.push_back(stored);
                store->notify();
            }
            shown.resume(true);
        },
        Qt::QueuedConnection);
    shown.wait(m_generationStop.get_token());
}

// Replaces what was kept for this chat before. A chat no longer listed gets no entry, so a deleted
// chat's composer is not kept.
void AssistantStore::stashComposerDraft()
{
    if (m_selectedConversationID && isListed(*m_selectedConversationID))
        m_conversationDrafts[*m_selectedConversationID] = ComposerStash{m_draft, m_pendingAttachmentIDs};
}

// Each of the three is something `isReadyForInput` waits for; one left over from the previous chat
// would keep the new one closed to input.
void AssistantStore::resetApprovalState()
{
    m_modelConsent.cancelInventoryWait();
    m_modelConsent.dropPendingDownload();
    m_approvals.dropPending();
}

// Reads first and switches only on success, so a failed read leaves the old chat, its messages and
// its composer in place. A waiting agent approval is cancelled up front, even if the read then
// fails.
void AssistantStore::activateConversation(const QUuid& id, bool restoreComposer, Failure done)
{
    m_approvals.cancelAgentApproval();
    onRepository<LoadedChat>(
        [id](AssistantRepository& repository) {
            LoadedChat chat;
            chat.messages = repository.loadMessages(id);
            chat.attachments = repository.loadAttachments(id);
            return chat;
        },
        [this, id, restoreComposer, done](LoadedChat chat) {
            // Must come before the selection changes: the stash is filed under the chat still
            // selected, and the lines below overwrite the composer.
            if (restoreComposer)
                stashComposerDraft();
            m_selectedConversationID = id;
            m_messages = std::move(chat.messages);
            m_error.reset();
            m_memoryShortfall.reset();
            m_attachments = attachmentsByID(chat.attachments);
            // A chat without a stash gets an empty composer. `load` passes false, so a draft typed
            // while the list was loading stays as it is.
            if (restoreComposer) {
                const auto stash = m_conversationDrafts.find(id);
                m_pendingAttachmentIDs = stash == m_conversationDrafts.end() ? std::vector<QUuid>()
                                                                             : stash->second.attachments;
                m_draft = stash == m_conversationDrafts.end() ? QString() : stash->second.text;
            }
            resetApprovalState();
            notify();
            done(nullptr);
        },
        done);
}

// Stores the new chat, then selects it at the top of the list with an empty composer. Until the
// repository has answered, the old chat stays selected, and a failure leaves it and its composer
// untouched.
void AssistantStore::insertNewConversation(const QString& title, const std::optional<QString>& project,
                                           const QString& customInstructions, Failure done)
{
    stashComposerDraft();
    m_approvals.cancelAgentApproval();
    AssistantConversation conversation;
    conversation.id = QUuid::createUuid();
    conversation.title = normalizedTitle(title);
    conversation.createdAt = now();
    // Copied rather than read from the clock again, so that a new chat's two dates are equal.
    conversation.updatedAt = conversation.createdAt;
    conversation.preferences = AssistantConversationPreferences();
    conversation.preferences.customInstructions = leadingCustomInstructions(customInstructions);
    conversation.project = normalizedProject(project);
    onRepository<AssistantConversation>(
        [conversation](AssistantRepository& repository) { return repository.createConversation(conversation); },
        [this, done](AssistantConversation created) {
            // Read before the record is moved into the list; afterwards `created` may no longer
            // hold its id.
            const QUuid id = created.id;
            m_conversations.insert(m_conversations.begin(), std::move(created));
            m_selectedConversationID = id;
            m_messages.clear();
            m_attachments.clear();
            m_pendingAttachmentIDs.clear();
            m_draft.clear();
            m_error.reset();
            m_memoryShortfall.reset();
            resetApprovalState();
            notify();
            done(nullptr);
        },
        done);
}

// Lists the chats, then opens one or creates the first. Every path that raised the loading flag
// ends in `finish`, which lowers it and notifies once more.
void AssistantStore::load(std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    const auto finish = [this, done](std::exception_ptr error) {
        if (error)
            reportFailure(error);
        m_isLoading = false;
        notify();
        if (done)
            done();
    };
    // A second call does not join the running load: its `done` runs at once, possibly before there
    // is a list.
    if (m_isLoading || m_isGenerating) {
        if (done)
            done();
        return;
    }
    m_isLoading = true;
    notify();
    onRepository<std::vector<AssistantConversation>>(
        [](AssistantRepository& repository) { return repository.listConversations(); },
        [this, finish](std::vector<AssistantConversation> listed) {
            m_conversations = std::move(listed);
            notify();
            // The selected chat is read again even though it stays selected, so its messages and
            // attachments are fresh too.
            if (m_selectedConversationID && isListed(*m_selectedConversationID))
                return activateConversation(*m_selectedConversationID, false, finish);
            if (!m_conversations.empty())
                return activateConversation(m_conversations.front().id, false, finish);
            // Text typed before the first chat existed survives its creation.
            const QString typed = m_draft;
            insertNewConversation(newChat, std::nullopt, QString(), [this, typed, finish](std::exception_ptr error) {
                // A successful insert has just emptied the draft. It is put back before `finish`,
                // whose signal then shows it; after a failure the draft was never cleared.
                if (!error && !typed.isEmpty())
                    m_draft = typed;
                finish(error);
            });
        },
        finish);
}

// Does nothing while the store is busy or when the chat is already selected, but `done` still
// runs, so it is no sign that the selection changed.
void AssistantStore::selectConversation(const QUuid& id, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (!isReadyForInput() || m_selectedConversationID == id) {
        if (done)
            done();
        return;
    }
    setChangingConversation(true);
    activateConversation(id, true, [this, done](std::exception_ptr error) {
        if (error)
            reportFailure(error);
        setChangingConversation(false);
        if (done)
            done();
    });
}

// The user's way to a new chat: it checks for idleness and holds the busy flag itself, and a
// failure goes to the error line.
void AssistantStore::createConversation(const QString& title, const std::optional<QString>& project,
                                        const QString& customInstructions, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (!isReadyForInput()) {
        if (done)
            done();
        return;
    }
    setChangingConversation(true);
    insertNewConversation(title, project, customInstructions, [this, done](std::exception_ptr error) {
        if (error)
            reportFailure(error);
        setChangingConversation(false);
        if (done)
            done();
    });
}

// Hands a failure to the caller and leaves the error line alone; the busy flag is neither checked,
// raised nor lowered here.
void AssistantStore::createConversation(const QString& title, std::function<void(std::optional<CausedFailure>)> done)
{
    QM_EXPECT_MAIN_THREAD();
    // The caller holds the busy flag, so the idle rule is its own to apply.
    insertNewConversation(title, std::nullopt, QString(), [done](std::exception_ptr error) {
        done(error ? std::optional(chatFailure(error)) : std::nullopt);
    });
}

// Works on a copy that enters the list only after the repository has saved it, so a failed save
// leaves the old details showing. `done` gets false for a busy store, an unlisted chat or a failed
// save.
void AssistantStore::updateConversationDetails(const QUuid& id, const QString& title,
                                               const std::optional<QString>& project,
                                               const QString& customInstructions, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    const auto answer = [done](bool saved) {
        if (done)
            done(saved);
    };
    const auto listed = std::find_if(m_conversations.begin(), m_conversations.end(),
                                     [&](const AssistantConversation& conversation) { return conversation.id == id; });
    if (!isReadyForInput() || listed == m_conversations.end())
        return answer(false);
    setChangingConversation(true);
    AssistantConversation changed = *listed;
    changed.title = normalizedTitle(title);
    changed.project = normalizedProject(project);
    changed.preferences.customInstructions = leadingCustomInstructions(customInstructions);
    changed.updatedAt = now();
    onRepository(
        [changed](AssistantRepository& repository) { repository.saveConversation(changed); },
        [this, changed, answer] {
            // Looked up again by id, because the list may have changed during the save and
            // `listed` could by then point nowhere.
            for (auto& conversation : m_conversations)
                if (conversation.id == changed.id) {
                    conversation = changed;
                    break;
                }
            setChangingConversation(false);
            answer(true);
        },
        [this, answer](std::exception_ptr error) {
            reportFailure(error);
            setChangingConversation(false);
            answer(false);
        });
}

} // namespace qm
