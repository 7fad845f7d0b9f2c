// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantStore.h"

#include "assistant/ExchangeMessageIDs.h"
#include "assistant/chat/AssistantChatFailureText.h"
#include "assistant/chat/AssistantChatTitles.h"
#include "assistant/repository/AssistantRepository.h"
#include "assistant/repository/ResearchRepositoryOriginals.h"
#include "assistant/research/LiveResearchStoreOperations.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace qm {

namespace {

const QString newChat = QStringLiteral("New chat");

struct LoadedChat {
    std::vector<AssistantMessage> messages;
    std::vector<AssistantAttachmentContext> attachments;
};

std::map<QUuid, AssistantAttachmentContext> keyedByID(const std::vector<AssistantAttachmentContext>& contexts)
{
    std::map<QUuid, AssistantAttachmentContext> keyed;
    for (const auto& context : contexts)
        keyed.emplace(context.attachment.id, context);
    return keyed;
}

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

std::shared_ptr<AssistantStore> AssistantStore::sharedPointer()
{
    static const std::shared_ptr<AssistantStore> store = [] {
        // Over the research store of the application once it is wired; kept,
        // like the store, to the end of the process.
        ResearchStore* research = ResearchStore::shared();
        if (!research)
            return std::make_shared<AssistantStore>(AssistantRepository::shared());
        static auto* operations = new LiveResearchStoreOperations(*research);
        static auto* originals = new ResearchRepositoryOriginals(ResearchRepository::shared());
        return std::make_shared<AssistantStore>(AssistantRepository::shared(), *operations, originals);
    }();
    return store;
}

AssistantStore& AssistantStore::shared()
{
    return *sharedPointer();
}

AssistantStore::~AssistantStore()
{
    // The worker's turn ends on its stop; what it finishes is dropped.
    m_isBeingDestroyed = true;
    stopForQuit();
    // The import reads on the store's pool: it ends before the pool drains.
    if (m_importWorker.joinable()) {
        m_importWorker.request_stop();
        m_importWorker.join();
    }
}

QDateTime AssistantStore::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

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

void AssistantStore::setErrorMessage(const QString& message)
{
    QM_EXPECT_MAIN_THREAD();
    m_errorMessage = message.isEmpty() ? std::nullopt : std::optional<QString>(message);
    notify();
}

void AssistantStore::setGenerating(bool value)
{
    m_isGenerating = value;
    notify();
}

void AssistantStore::reportFailure(std::exception_ptr error)
{
    m_errorMessage = chatFailureText(error);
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
    if (QThread::currentThread() == thread()) {
        m_messages.push_back(stored);
        notify();
        return;
    }
    // The wait ends on the turn's stop too, so a main thread that stops the
    // turn and waits for its worker is never waited for in turn.
    OneShot<bool> shown;
    QPointer<AssistantStore> store(this);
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

void AssistantStore::stashComposerDraft()
{
    if (m_selectedConversationID && isListed(*m_selectedConversationID))
        m_conversationDrafts[*m_selectedConversationID] = ComposerStash{m_draft, m_pendingAttachmentIDs};
}

void AssistantStore::resetApprovalState()
{
    m_modelConsent.cancelInventoryWait();
    m_modelConsent.dropPendingDownload();
    m_approvals.dropPending();
}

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
            if (restoreComposer)
                stashComposerDraft();
            m_selectedConversationID = id;
            m_messages = std::move(chat.messages);
            m_errorMessage.reset();
            m_memoryShortfall.reset();
            m_attachments = keyedByID(chat.attachments);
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

void AssistantStore::insertNewConversation(const QString& title, const std::optional<QString>& project,
                                           const QString& customInstructions, Failure done)
{
    stashComposerDraft();
    m_approvals.cancelAgentApproval();
    AssistantConversation conversation;
    conversation.id = QUuid::createUuid();
    conversation.title = normalizedTitle(title);
    conversation.createdAt = now();
    conversation.updatedAt = conversation.createdAt;
    conversation.preferences = AssistantConversationPreferences();
    conversation.preferences.customInstructions = leadingCustomInstructions(customInstructions);
    conversation.project = normalizedProject(project);
    onRepository<AssistantConversation>(
        [conversation](AssistantRepository& repository) { return repository.createConversation(conversation); },
        [this, done](AssistantConversation created) {
            const QUuid id = created.id;
            m_conversations.insert(m_conversations.begin(), std::move(created));
            m_selectedConversationID = id;
            m_messages.clear();
            m_attachments.clear();
            m_pendingAttachmentIDs.clear();
            m_draft.clear();
            m_errorMessage.reset();
            m_memoryShortfall.reset();
            resetApprovalState();
            notify();
            done(nullptr);
        },
        done);
}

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
            if (m_selectedConversationID && isListed(*m_selectedConversationID))
                return activateConversation(*m_selectedConversationID, false, finish);
            if (!m_conversations.empty())
                return activateConversation(m_conversations.front().id, false, finish);
            // Text typed before the first chat existed survives its creation.
            const QString typed = m_draft;
            insertNewConversation(newChat, std::nullopt, QString(), [this, typed, finish](std::exception_ptr error) {
                if (!error && !typed.isEmpty())
                    m_draft = typed;
                finish(error);
            });
        },
        finish);
}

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

void AssistantStore::createConversation(const QString& title, std::function<void(std::optional<QString>)> done)
{
    QM_EXPECT_MAIN_THREAD();
    // The caller holds the busy flag, so the idle rule is its own to apply.
    insertNewConversation(title, std::nullopt, QString(), [done](std::exception_ptr error) {
        done(error ? std::optional<QString>(chatFailureText(error)) : std::nullopt);
    });
}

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

void AssistantStore::changePreference(const std::function<void(AssistantConversationPreferences&)>& change)
{
    if (m_isChangingConversation || m_isLoading || !m_selectedConversationID)
        return;
    for (auto& conversation : m_conversations) {
        if (conversation.id != *m_selectedConversationID)
            continue;
        change(conversation.preferences);
        conversation.updatedAt = now();
        notify();
        // Nobody waits for this save; a failure keeps the change in memory.
        m_repository.perform([copy = conversation](AssistantRepository& repository) { repository.saveConversation(copy); },
                             nullptr, [](std::exception_ptr) {});
        return;
    }
}

void AssistantStore::setPersona(AssistantPersona value)
{
    QM_EXPECT_MAIN_THREAD();
    changePreference([value](AssistantConversationPreferences& preferences) { preferences.persona = value; });
}

void AssistantStore::setTone(AssistantTone value)
{
    QM_EXPECT_MAIN_THREAD();
    changePreference([value](AssistantConversationPreferences& preferences) { preferences.tone = value; });
}

void AssistantStore::setVerbosity(AssistantVerbosity value)
{
    QM_EXPECT_MAIN_THREAD();
    changePreference([value](AssistantConversationPreferences& preferences) { preferences.verbosity = value; });
}

void AssistantStore::setOutputFormat(AssistantOutputFormat value)
{
    QM_EXPECT_MAIN_THREAD();
    changePreference([value](AssistantConversationPreferences& preferences) { preferences.outputFormat = value; });
}

void AssistantStore::keepDraftsOfListedChats()
{
    for (auto entry = m_conversationDrafts.begin(); entry != m_conversationDrafts.end();)
        entry = isListed(entry->first) ? std::next(entry) : m_conversationDrafts.erase(entry);
}

void AssistantStore::deleteConversations(const QSet<QUuid>& ids, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    std::vector<QUuid> targets;
    for (const auto& conversation : m_conversations)
        if (ids.contains(conversation.id))
            targets.push_back(conversation.id);
    if (!isReadyForInput() || targets.empty()) {
        if (done)
            done();
        return;
    }
    setChangingConversation(true);
    deleteNextConversation(std::move(targets), std::move(done));
}

void AssistantStore::deleteNextConversation(std::vector<QUuid> targets, std::function<void()> done)
{
    if (targets.empty())
        return finishConversationDeletion(nullptr, std::move(done));
    const QUuid id = targets.front();
    targets.erase(targets.begin());
    onRepository(
        [id](AssistantRepository& repository) { repository.deleteConversation(id); },
        [this, id, targets, done] {
            std::erase_if(m_conversations, [&](const AssistantConversation& conversation) { return conversation.id == id; });
            m_conversationDrafts.erase(id);
            notify();
            deleteNextConversation(targets, done);
        },
        [this, done](std::exception_ptr error) {
            // Later chats stay; the list shows what the disk now holds.
            onRepository<std::vector<AssistantConversation>>(
                [](AssistantRepository& repository) { return repository.listConversations(); },
                [this, error, done](std::vector<AssistantConversation> listed) {
                    m_conversations = std::move(listed);
                    finishConversationDeletion(error, done);
                },
                [this, error, done](std::exception_ptr) { finishConversationDeletion(error, done); });
        });
}

void AssistantStore::finishConversationDeletion(std::exception_ptr kept, std::function<void()> done)
{
    keepDraftsOfListedChats();
    const auto finish = [this, kept, done](std::exception_ptr error) {
        if (error)
            reportFailure(error);
        else if (kept)
            reportFailure(kept);
        else
            m_errorMessage.reset();
        setChangingConversation(false);
        if (done)
            done();
    };
    if (m_selectedConversationID && isListed(*m_selectedConversationID))
        return finish(nullptr);
    if (!m_conversations.empty())
        return activateConversation(m_conversations.front().id, true, finish);
    insertNewConversation(newChat, std::nullopt, QString(), finish);
}

void AssistantStore::deleteExchange(const QUuid& messageID, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    const auto answer = [done](bool deleted) {
        if (done)
            done(deleted);
    };
    if (!isReadyForInput() || !m_selectedConversationID)
        return answer(false);
    const QSet<QUuid> ids = exchangeMessageIDs(messageID, m_messages);
    if (ids.isEmpty())
        return answer(false);
    const QUuid chat = *m_selectedConversationID;
    setChangingConversation(true);
    onRepository<std::vector<AssistantConversation>>(
        [chat, ids](AssistantRepository& repository) {
            repository.deleteMessages(chat, ids);
            return repository.listConversations();
        },
        [this, ids, answer](std::vector<AssistantConversation> listed) {
            std::erase_if(m_messages, [&](const AssistantMessage& message) { return ids.contains(message.id); });
            m_conversations = std::move(listed);
            m_errorMessage.reset();
            setChangingConversation(false);
            answer(true);
        },
        [this, chat, answer](std::exception_ptr error) {
            onRepository<std::vector<AssistantMessage>>(
                [chat](AssistantRepository& repository) { return repository.loadMessages(chat); },
                [this, error, answer](std::vector<AssistantMessage> messages) {
                    m_messages = std::move(messages);
                    reportFailure(error);
                    setChangingConversation(false);
                    answer(false);
                },
                [this, error, answer](std::exception_ptr) {
                    reportFailure(error);
                    setChangingConversation(false);
                    answer(false);
                });
        });
}

void AssistantStore::clearConversation(const QUuid& id, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    const auto answer = [done](bool cleared) {
        if (done)
            done(cleared);
    };
    if (!isReadyForInput() || m_selectedConversationID != id)
        return answer(false);
    setChangingConversation(true);
    const auto failed = [this, id, answer](std::exception_ptr error) { endClearFailure(id, error, answer); };
    onRepository(
        [id](AssistantRepository& repository) { repository.clearConversation(id); },
        [this, id, answer, failed] {
            m_conversationDrafts.erase(id);
            m_draft.clear();
            m_pendingAttachmentIDs.clear();
            activateConversation(id, false, [this, answer, failed](std::exception_ptr error) {
                if (error)
                    return failed(error);
                onRepository<std::vector<AssistantConversation>>(
                    [](AssistantRepository& repository) { return repository.listConversations(); },
                    [this, answer](std::vector<AssistantConversation> listed) {
                        m_conversations = std::move(listed);
                        setChangingConversation(false);
                        answer(true);
                    },
                    failed);
            });
        },
        failed);
}

void AssistantStore::endClearFailure(const QUuid& id, std::exception_ptr error, std::function<void(bool)> done)
{
    struct Reloaded {
        std::optional<std::vector<AssistantConversation>> conversations;
        std::optional<std::vector<AssistantMessage>> messages;
        std::optional<std::vector<AssistantAttachmentContext>> attachments;
    };
    // Each reload that works replaces its part; the others keep what is shown.
    onRepository<Reloaded>(
        [id](AssistantRepository& repository) {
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
                m_conversations = std::move(*reloaded.conversations);
            if (reloaded.messages)
                m_messages = std::move(*reloaded.messages);
            if (reloaded.attachments)
                m_attachments = keyedByID(*reloaded.attachments);
            if (isCleanupPending(error)) {
                m_draft.clear();
                m_pendingAttachmentIDs.clear();
                m_conversationDrafts.erase(id);
            }
            reportFailure(error);
            setChangingConversation(false);
            done(false);
        },
        [this, error, done](std::exception_ptr) {
            reportFailure(error);
            setChangingConversation(false);
            done(false);
        });
}

} // namespace qm
