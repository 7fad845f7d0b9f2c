// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "assistant/AssistantConversation.h"
#include "assistant/AssistantMessage.h"
#include "assistant/AssistantResearchRequest.h"
#include "assistant/AssistantToolProposal.h"
#include "assistant/agent/AssistantAgent.h"
#include "assistant/agent/AssistantAgentHost.h"
#include "assistant/repository/AssistantRepository.h"
#include "assistant/chat/AssistantAnswerActions.h"
#include "assistant/chat/AssistantAnswerProgress.h"
#include "assistant/chat/AssistantAnswerTelemetry.h"
#include "assistant/chat/AssistantAttachmentImports.h"
#include "assistant/chat/AssistantChatApprovals.h"
#include "assistant/chat/AssistantChatDeletion.h"
#include "assistant/chat/AssistantChatPreferences.h"
#include "assistant/chat/AssistantModelConsent.h"
#include "assistant/chat/AssistantPendingSend.h"
#include "assistant/chat/AssistantResearchAnswers.h"
#include "assistant/chat/AssistantResearchScope.h"
#include "assistant/chat/AssistantResearchSettings.h"
#include "assistant/research/AssistantResearchService.h"
#include "assistant/research/ResearchStoreOperations.h"
#include "core/roles/AssistantChatControl.h"
#include "assistant/tools/AssistantToolServices.h"
#include "base/ThreadContract.h"
#include "base/WorkPool.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace qm {

class ResearchOriginalStore;

// The one main-thread controller behind the chat screen, the sidebar's recent
// chats and the header bar: the chat list and its selection, the selected
// chat's messages and attachments, a composer per chat, the busy flags and the
// one error line. Everything on disk goes through the chat repository's own
// queue and comes back here; a callback that finds the store gone does
// nothing. Failures only ever set the error line (`error`), which keeps the
// failure's cause beside its message.
class AssistantStore : public AssistantChatControl, public AssistantAgentHost {
    Q_OBJECT
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY changed)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY changed)
    Q_PROPERTY(bool isChangingConversation READ isChangingConversation NOTIFY changed)
    Q_PROPERTY(bool isReadyForInput READ isReadyForInput NOTIFY changed)
    Q_PROPERTY(QString researchProgress READ researchProgressText NOTIFY changed)
    Q_PROPERTY(QString engineLabel READ engineLabel NOTIFY changed)
    Q_PROPERTY(QUuid selectedConversationID READ selectedConversationUuid NOTIFY changed)

public:
    using PendingSend = AssistantPendingSend;
    using BuiltInModelConsent = AssistantModelConsent::BuiltInModelConsent;
    using ResearchScope = AssistantResearchScope;
    // What the built-in model would need and what is free, when too little is.
    struct MemoryShortfall {
        qint64 requiredBytes = 0;
        qint64 availableBytes = 0;
        friend bool operator==(const MemoryShortfall&, const MemoryShortfall&) = default;
    };
    // An unsent composer kept while the user is in another chat.
    struct ComposerStash {
        QString text;
        std::vector<QUuid> attachments;
    };
    using Failure = std::function<void(std::exception_ptr)>;
    // One agent turn, run on a worker of its own.
    using AnswerRun = std::function<AssistantAgentResult(AssistantAgentHost&, const AssistantAgent::Request&,
                                                         std::stop_token)>;

    explicit AssistantStore(AssistantRepository& repository, QObject* parent = nullptr);
    // A store whose research material and research answers go through
    // `researchStore` (which must outlive it); `researchOriginals` keeps the
    // originals of attachments that become research sources (none: such an
    // attachment is refused by the chat repository).
    AssistantStore(AssistantRepository& repository, ResearchStoreOperations& researchStore,
                   ResearchOriginalStore* researchOriginals, QObject* parent = nullptr);
    ~AssistantStore() override;

    // Published state.
    const std::vector<AssistantConversation>& conversations() const { return m_conversations; }
    const std::optional<QUuid>& selectedConversationID() const { return m_selectedConversationID; }
    QUuid selectedConversationUuid() const { return m_selectedConversationID.value_or(QUuid()); }
    std::optional<AssistantConversation> selectedConversation() const;
    std::vector<AssistantMessage> messages() override { return m_messages; }
    // The chat's newest message, without copying the others; valid until the store next changes.
    const AssistantMessage* lastMessage() const { return m_messages.empty() ? nullptr : &m_messages.back(); }
    std::map<QUuid, AssistantAttachmentContext> attachments() override { return m_attachments; }
    // The same two without a copy, for a main-thread reader that only looks.
    const std::vector<AssistantMessage>& currentMessages() const { return m_messages; }
    const std::map<QUuid, AssistantAttachmentContext>& currentAttachments() const { return m_attachments; }
    // The shown message with that id, none when the chat has no such message.
    const AssistantMessage* shownMessage(const QUuid& id) const;
    AssistantRepository& repository() override { return m_repository; }
    ResearchStoreOperations* researchStore() const { return m_researchStore; }
    const std::vector<QUuid>& pendingAttachmentIDs() const { return m_pendingAttachmentIDs; }
    void setPendingAttachmentIDs(std::vector<QUuid> ids);
    QString draft() override { return m_draft; }
    void setDraft(const QString& text) override;
    bool isLoading() const { return m_isLoading; }
    bool isGenerating() override { return m_isGenerating; }
    bool isImporting() const { return m_isImporting; }
    bool isChangingConversation() override { return m_isChangingConversation; }
    void setChangingConversation(bool value) override;
    const std::optional<QString>& researchProgress() const { return m_researchProgress; }
    QString researchProgressText() const { return m_researchProgress.value_or(QString()); }
    // The failure on the error line, with the cause its failing part knew.
    const std::optional<CausedFailure>& error() const { return m_error; }
    std::optional<QString> errorMessage() const { return m_error ? std::optional(m_error->message) : std::nullopt; }
    // A failure on the error line, with its cause (none for the store's own
    // words of a failure of no known cause); an empty message clears it.
    void setErrorMessage(const CausedFailure& failure) override;
    // The error line says what the user chose, no failure (a declined
    // download): it is shown as a neutral note, with nothing to report.
    // The line stays a note while it holds that text: whatever replaces or
    // clears it ends the note.
    void setNote(const QString& note);
    bool errorMessageIsNote() const { return m_error && m_note == m_error->message; }
    const std::optional<MemoryShortfall>& memoryShortfall() const { return m_memoryShortfall; }
    QString engineLabel() const { return m_engineLabel; }
    const std::map<QUuid, ComposerStash>& conversationDrafts() const { return m_conversationDrafts; }

    // Nothing loading, generating, importing or changing, no send waiting for
    // the model inventory and no proposal or consent open.
    bool isReadyForInput() override;

    // The chat list; keeps the selection when it is still listed, else the
    // most recent chat, else a new "New chat" (keeping a draft typed before).
    void load(std::function<void()> done = {});
    void selectConversation(const QUuid& id, std::function<void()> done = {});
    void createConversation(const QString& title, const std::optional<QString>& project,
                            const QString& customInstructions, std::function<void()> done = {});
    void createConversation(const QString& title,
                            std::function<void(std::optional<CausedFailure> failure)> done) override;
    void updateConversationDetails(const QUuid& id, const QString& title, const std::optional<QString>& project,
                                   const QString& customInstructions, std::function<void(bool)> done = {});

    // The agent's approvals go to `approvals`, where the proposal waits
    // until the user answers.
    OneShot<bool> requestAgentApproval(const AssistantToolProposal& proposal) override;
    void appendAgentToolMessage(const AssistantMessage& message) override;

    // The store's collaborators, each over the store's state: the answer
    // being generated and the chat records it changes, the selected chat's
    // answer settings and deletions, the proposals waiting for the
    // user, the built-in model's inventory wait and download consent, the
    // answers' usage events, what the user does with an answer, the chat's
    // research material and research answers, and its attachments.
    AssistantAnswerProgress& answerProgress() { return m_answerProgress; }
    AssistantChatPreferences& preferences() { return m_preferences; }
    AssistantChatDeletion& deletion() { return m_deletion; }
    AssistantChatApprovals& approvals() { return m_approvals; }
    AssistantModelConsent& modelConsent() { return m_modelConsent; }
    AssistantAnswerTelemetry& telemetry() { return m_telemetry; }
    AssistantAnswerActions& answerActions() { return m_answerActions; }
    AssistantResearchSettings& researchSettings() { return m_researchSettings; }
    AssistantResearchAnswers& researchAnswers() { return m_researchAnswers; }
    AssistantAttachmentImports& attachmentImports() { return m_attachmentImports; }

    // The composer's submit: the trimmed draft with the pending attachments.
    void submitDraft() override;
    // The one entry of a chat turn; returns at once in every case.
    void send(const PendingSend& pending);
    // Answers the nearest earlier question of an answer again, in place when
    // that answer is the chat's last and failed or was stopped.
    void retryAnswer(const QUuid& assistantMessageID);
    // The ordinary answer of a turn without a research request: stores the
    // question and a generating answer, runs the agent turn on a worker and
    // finishes, interrupts or fails the answer. `done` follows its end.
    void performSend(const PendingSend& send, std::function<void()> done = {});
    // The user's Stop: the answer being generated ends as interrupted at once.
    void stopGeneration();
    // The application quits: a running turn is stopped and its worker ends
    // before the store can go.
    void stopForQuit();
    void setAnswerRun(AnswerRun run) { m_answerRun = std::move(run); }
    // The services of a turn; none while the application is still starting.
    void setToolServices(std::function<std::optional<AssistantToolServices>()> services)
    {
        m_toolServices = std::move(services);
    }

    // The store's threads, lent to the chat screen's views made over it (a
    // dropped path looked at, a cited file checked), each passing itself as
    // the owner of its result.
    WorkPool& work() { return m_work; }

    // The clock every date the store writes comes from (tests set it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

private:
    // The collaborators work on the store's state and its repository queue.
    friend class AssistantAnswerProgress;
    friend class AssistantAttachmentImports;
    friend class AssistantChatDeletion;
    friend class AssistantChatPreferences;
    friend class AssistantModelConsent;
    friend class AssistantResearchAnswers;
    friend class AssistantResearchSettings;

    template <typename Result>
    void onRepository(std::function<Result(AssistantRepository&)> operation, std::function<void(Result)> succeeded,
                      Failure failed);
    void onRepository(std::function<void(AssistantRepository&)> operation, std::function<void()> succeeded,
                      Failure failed);

    void activateConversation(const QUuid& id, bool restoreComposer, Failure done);
    void insertNewConversation(const QString& title, const std::optional<QString>& project,
                               const QString& customInstructions, Failure done);
    void stashComposerDraft();
    void resetApprovalState();
    void ensureConversation(std::function<void(std::optional<AssistantConversation>, std::exception_ptr)> done);
    void startAnswerTask(const PendingSend& pending);
    void consumeComposer(const PendingSend& pending);
    void startAnswer(const AssistantConversation& conversation, const AssistantMessage& answer,
                     std::function<void()> done);
    void applyEngineLabel(const QUuid& answerID);
    void finishAnswer(const AssistantMessage& answer, std::optional<AssistantAgentResult> result,
                      std::exception_ptr error, bool stopped, std::function<void()> done);
    void endAnswerWithTelemetry(const std::optional<QString>& failureCode, std::function<void()> done);
    // Serves the main-thread waits of a running turn until its worker ends.
    void joinGenerationWorker();
    bool isListed(const QUuid& id) const;
    void reportFailure(std::exception_ptr error);
    QDateTime now() const;
    void notify() { emit changed(); }

    AssistantRepository& m_repository;
    ResearchStoreOperations* m_researchStore = nullptr;
    ResearchOriginalStore* m_researchOriginals = nullptr;
    std::unique_ptr<AssistantResearchService> m_researchService;
    std::vector<AssistantConversation> m_conversations;
    std::optional<QUuid> m_selectedConversationID;
    std::vector<AssistantMessage> m_messages;
    std::map<QUuid, AssistantAttachmentContext> m_attachments;
    std::vector<QUuid> m_pendingAttachmentIDs;
    QString m_draft;
    bool m_isLoading = false;
    bool m_isGenerating = false;
    bool m_isImporting = false;
    bool m_isChangingConversation = false;
    std::optional<QString> m_researchProgress;
    std::optional<CausedFailure> m_error;
    std::optional<QString> m_note; // the note `setNote` put on the error line
    std::optional<MemoryShortfall> m_memoryShortfall;
    QString m_engineLabel;
    // The answer being generated, while one is.
    std::optional<QUuid> m_activeAssistantMessageID;
    std::optional<QUuid> m_activeConversationID;
    std::map<QUuid, ComposerStash> m_conversationDrafts;

    std::function<QDateTime()> m_now;
    AnswerRun m_answerRun;
    std::function<std::optional<AssistantToolServices>()> m_toolServices;
    std::stop_source m_generationStop;
    std::jthread m_generationWorker;
    std::shared_ptr<std::atomic<bool>> m_workerRunning = std::make_shared<std::atomic<bool>>(false);
    bool m_isBeingDestroyed = false;

    // The store's collaborators; the pool below ends before them, so a
    // result of the pool never reaches one that is gone.
    AssistantAnswerProgress m_answerProgress{*this};
    AssistantChatPreferences m_preferences{*this};
    AssistantChatDeletion m_deletion{*this};
    AssistantChatApprovals m_approvals{*this};
    AssistantModelConsent m_modelConsent{*this};
    AssistantAnswerTelemetry m_telemetry{[this] { return now(); }};
    AssistantAnswerActions m_answerActions{*this};
    AssistantResearchSettings m_researchSettings{*this};
    AssistantResearchAnswers m_researchAnswers{*this};

    // The model check, the document reads of imports and the views' file
    // checks, a few at once so a slow disk or a large cited file does not
    // hold up the rest; going away stops them and waits for those running
    // before the state they reach goes.
    WorkPool m_work{4};
    // Last: its import reads on the pool, so it ends, and waits for a running
    // import, before the pool drains.
    AssistantAttachmentImports m_attachmentImports{*this};
};

template <typename Result>
void AssistantStore::onRepository(std::function<Result(AssistantRepository&)> operation,
                                  std::function<void(Result)> succeeded, Failure failed)
{
    m_repository.perform<Result>(
        std::move(operation), this,
        [succeeded = std::move(succeeded), failed = std::move(failed)](std::optional<Result> result,
                                                                       std::exception_ptr error) {
            if (error)
                failed(error);
            else
                succeeded(std::move(*result));
        });
}

} // namespace qm
