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
#include "assistant/chat/AssistantAnswerTelemetry.h"
#include "assistant/chat/AssistantChatApprovals.h"
#include "assistant/chat/AssistantModelConsent.h"
#include "assistant/chat/AssistantPendingSend.h"
#include "assistant/chat/StreamedTextLength.h"
#include "assistant/research/AssistantResearchService.h"
#include "assistant/research/ResearchStoreOperations.h"
#include "research/import/ResearchDocumentImporter.h"
#include "core/FeedbackErrorCode.h"
#include "core/roles/AssistantChatControl.h"
#include "assistant/tools/AssistantToolServices.h"
#include "base/Clock.h"
#include "base/ThreadContract.h"
#include "base/WorkPool.h"
#include "llm/BuiltinModel.h"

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

class AdaptiveSetupControl;
class AnswerSaveDialog;
class AssistantActionLog;
class LanguageModelControl;
class ProductHealthControl;
class ResearchOriginalStore;
class SpeechSynthesizerControl;

// The one main-thread controller behind the chat screen, the sidebar's recent
// chats and the header bar: the chat list and its selection, the selected
// chat's messages and attachments, a composer per chat, the busy flags and the
// one error line. Everything on disk goes through the chat repository's own
// queue and comes back here; a callback that finds the store gone does
// nothing. Failures only ever set `errorMessage`.
class AssistantStore : public AssistantChatControl, public AssistantAgentHost {
    Q_OBJECT
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY changed)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY changed)
    Q_PROPERTY(bool isChangingConversation READ isChangingConversation NOTIFY changed)
    Q_PROPERTY(bool isReadyForInput READ isReadyForInput NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(QString researchProgress READ researchProgressText NOTIFY changed)
    Q_PROPERTY(QString engineLabel READ engineLabel NOTIFY changed)
    Q_PROPERTY(QUuid selectedConversationID READ selectedConversationUuid NOTIFY changed)

public:
    using PendingSend = AssistantPendingSend;
    using BuiltInModelConsent = AssistantModelConsent::BuiltInModelConsent;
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
    ~AssistantStore() override;

    // The one store of the process, over the shared chat repository; built
    // on first use, on the main thread.
    static AssistantStore& shared();
    static std::shared_ptr<AssistantStore> sharedPointer();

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
    AssistantRepository& repository() override { return m_repository; }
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
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    void setErrorMessage(const QString& message) override;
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
    void createConversation(const QString& title, std::function<void(std::optional<QString> failure)> done) override;
    void updateConversationDetails(const QUuid& id, const QString& title, const std::optional<QString>& project,
                                   const QString& customInstructions, std::function<void(bool)> done = {});
    void setPersona(AssistantPersona value);
    void setTone(AssistantTone value);
    void setVerbosity(AssistantVerbosity value);
    void setOutputFormat(AssistantOutputFormat value);
    void deleteConversations(const QSet<QUuid>& ids, std::function<void()> done = {});
    void deleteExchange(const QUuid& messageID, std::function<void(bool)> done = {});
    void clearConversation(const QUuid& id, std::function<void(bool)> done = {});

    // A running answer: the streamed text (from any thread, and on the main
    // thread), its end, and the chat record it changes.
    void deliverPartialText(const QString& text, const QUuid& messageID);
    void applyPartialText(const QString& text, const QUuid& messageID);
    void replaceMessage(const AssistantMessage& message);
    void markActiveAnswerInterrupted(const QString& errorText, std::function<void()> done = {});
    void markActiveAnswerFailed(const QString& errorText, std::function<void()> done = {});
    void saveMessageCopy(const AssistantMessage& message, std::function<void(bool failed)> done = {});
    void titleChatFromFirstMessage(const QUuid& conversationID, const QString& text, Failure done);
    void touchConversation(const AssistantConversation& conversation, Failure done);
    void saveConversationReportingError(const AssistantConversation& conversation);
    void refreshConversationList(std::function<void()> done = {});

    // The agent's approvals go to `approvals`, where the proposal waits
    // until the user answers.
    OneShot<bool> requestAgentApproval(const AssistantToolProposal& proposal) override;
    void appendAgentToolMessage(const AssistantMessage& message) override;

    // The store's collaborators: the proposals waiting for the user, the
    // built-in model's inventory wait and download consent, the answers'
    // usage events and what the user does with an answer.
    AssistantChatApprovals& approvals() { return m_approvals; }
    AssistantModelConsent& modelConsent() { return m_modelConsent; }
    AssistantAnswerTelemetry& telemetry() { return m_telemetry; }
    AssistantAnswerActions& answerActions() { return m_answerActions; }

    // The ordinary answer of a turn without a research request: stores the
    // question and a generating answer, runs the agent turn on a worker and
    // finishes, interrupts or fails the answer. `done` follows its end.
    void performSend(const PendingSend& send, std::function<void()> done = {});
    // The user's Stop: the answer being generated ends as interrupted at once.
    void stopGeneration();
    void setAnswerRun(AnswerRun run) { m_answerRun = std::move(run); }

    // The store's threads, lent to the chat screen's views made over it (a
    // dropped path looked at, a cited file checked), each passing itself as
    // the owner of its result.
    WorkPool& work() { return m_work; }

    // The clock every date the store writes comes from (tests set it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

protected:
    // The answer being generated; set by the answer tasks.
    void beginActiveAnswer(const QUuid& conversationID, const QUuid& messageID);
    void setGenerating(bool value);
    std::optional<QUuid> m_activeAssistantMessageID;
    std::optional<QUuid> m_activeConversationID;

private:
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
    friend class AssistantChatApprovals;
    friend class AssistantModelConsent;
    void changePreference(const std::function<void(AssistantConversationPreferences&)>& change);
    void deleteNextConversation(std::vector<QUuid> targets, std::function<void()> done);
    void finishConversationDeletion(std::exception_ptr kept, std::function<void()> done);
    void endClearFailure(const QUuid& id, std::exception_ptr error, std::function<void(bool)> done);
    bool canProposeAction();
    void proposeAttachmentJob(const QUuid& attachmentID, AssistantToolKind kind,
                              const std::optional<QString>& argument);
    void ensureConversation(std::function<void(std::optional<AssistantConversation>, std::exception_ptr)> done);
    void startAnswer(const AssistantConversation& conversation, const AssistantMessage& answer,
                     std::function<void()> done);
    void finishAnswer(const AssistantMessage& answer, std::optional<AssistantAgentResult> result,
                      std::exception_ptr error, bool stopped, std::function<void()> done);
    void endAnswer(std::function<void()> done);
    void markActiveAnswer(AssistantMessageStatus status, const QString& errorText, std::function<void()> done);
    void keepDraftsOfListedChats();
    bool isListed(const QUuid& id) const;
    void reportFailure(std::exception_ptr error);
    QDateTime now() const;
    void notify() { emit changed(); }

    AssistantRepository& m_repository;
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
    std::optional<QString> m_errorMessage;
    std::optional<MemoryShortfall> m_memoryShortfall;
    QString m_engineLabel;

    qint64 m_lastPartialCheckpointCount = 0;
    std::map<QUuid, ComposerStash> m_conversationDrafts;

    StreamedTextLength m_partialLength;

    std::function<QDateTime()> m_now;
    AnswerRun m_answerRun;
    std::stop_source m_generationStop;
    std::jthread m_generationWorker;
    // ---- Sending a turn: the composer's submit, the wait for the model
    // inventory, the built-in model's download consent, the engine check of
    // an answer, retries, the answer's usage events and the stop at quit.
public:
    // The services of a turn; none while the application is still starting.
    void setToolServices(std::function<std::optional<AssistantToolServices>()> services) { m_toolServices = std::move(services); }
    // The composer's submit: the trimmed draft with the pending attachments.
    void submitDraft() override;
    // The research request a typed message makes with its attachments, none
    // for an ordinary question: a count, the chat's research mode, or a
    // counting question over the chat's research material.
    std::optional<AssistantResearchRequest> detectResearchRequest(const QString& text,
                                                                  const std::vector<QUuid>& attachmentIDs) const;
    // The one entry of a chat turn; returns at once in every case.
    void send(const PendingSend& pending);
    // Answers the nearest earlier question of an answer again, in place when
    // that answer is the chat's last and failed or was stopped.
    void retryAnswer(const QUuid& assistantMessageID);
    // The application quits: a running turn is stopped and its worker ends
    // before the store can go.
    void stopForQuit();

private:
    void startAnswerTask(const PendingSend& pending);
    void consumeComposer(const PendingSend& pending);
    void applyEngineLabel(const QUuid& answerID);
    void endAnswerWithTelemetry(const std::optional<QString>& failureCode, std::function<void()> done);

    std::function<std::optional<AssistantToolServices>()> m_toolServices;
    // Serves the main-thread waits of a running turn until its worker ends.
    void joinGenerationWorker();
    std::shared_ptr<std::atomic<bool>> m_workerRunning = std::make_shared<std::atomic<bool>>(false);
    bool m_isBeingDestroyed = false;
    // ---- end of sending

    // ---- Research material, research answers, attachments and answer actions ----
public:
    // What a research request of the chat covers: research sources, chat
    // attachments, the saved research it continues and how it is answered.
    struct ResearchScope {
        std::vector<QUuid> sourceIDs;
        std::vector<QUuid> attachmentIDs;
        std::optional<QUuid> dossierID;
        AssistantResearchMode mode = AssistantResearchMode::automatic;
        bool usesNewAttachments = false;
        friend bool operator==(const ResearchScope&, const ResearchScope&) = default;
    };

    // A store whose research material and research answers go through
    // `researchStore` (which must outlive it); `researchOriginals` keeps the
    // originals of attachments that become research sources (none: such an
    // attachment is refused by the chat repository).
    AssistantStore(AssistantRepository& repository, ResearchStoreOperations& researchStore,
                   ResearchOriginalStore* researchOriginals, QObject* parent = nullptr);

    ResearchStoreOperations* researchStore() const { return m_researchStore; }
    AssistantResearchService* researchService() const { return m_researchService.get(); }

    // The research material: what a research request would cover now, and
    // what it covers for the given attachments of a turn.
    ResearchScope currentResearchScope() const;
    ResearchScope researchScopeForAttachments(const std::vector<QUuid>& attachmentIDs) const;
    bool hasResearchSource(const QUuid& sourceID) const;
    // The chat's research settings; refused while the chat or the research
    // store is busy. Failures show in `errorMessage`; `done` follows the end.
    void applySavedResearch(const QUuid& dossierID, std::function<void()> done = {});
    void setResearchSources(const std::vector<QUuid>& sourceIDs, std::function<void()> done = {});
    void setResearchMode(AssistantResearchMode mode);
    void clearResearchSources(std::function<void()> done = {});
    // The chat's standing instructions, at most 4,000 characters.
    void setCustomInstructions(const QString& text);

    // Research answers: the follow-up prompt a reply to the last research
    // answer becomes, the start of a research turn and its task.
    std::optional<QString> researchFollowupText(const QString& text, const ResearchScope& scope,
                                                const std::vector<QUuid>& attachmentIDs) const;
    void sendResearchRequest(const PendingSend& send, const AssistantResearchRequest& request,
                             std::function<void()> done = {});
    void runResearchAnswer(const PendingSend& send, const AssistantResearchRequest& request,
                           std::function<void()> done = {});
    void endGeneration();
    // Where a failed research answer is reported (read at each report; it
    // checks the user's consent) and the failure's code, none when it has none.
    using ProductHealthSource = std::function<std::shared_ptr<ProductHealthControl>()>;
    using FailureCode = std::function<std::optional<FeedbackErrorCode>(const std::exception_ptr&)>;
    void setResearchFailureReports(ProductHealthSource health, FailureCode code)
    {
        m_researchHealth = std::move(health);
        m_researchFailureCode = std::move(code);
    }

    // Attachments: one file into the selected chat's composer, removing one,
    // and the composer's attachments as shown.
    void importAttachments(const QString& path, std::function<void()> done = {});
    void deleteAttachment(const QUuid& attachmentID, std::function<void(bool)> done = {});
    std::vector<AssistantAttachmentContext> pendingAttachmentContexts() const;
    // Reads the text of an image or a scanned page; empty: the local recognizer.
    void setAttachmentRecognizer(ResearchDocumentImporter::Recognizer recognizer)
    {
        m_attachmentRecognizer = std::move(recognizer);
    }

    // The shown message with that id, none when the chat has no such message.
    const AssistantMessage* shownMessage(const QUuid& id) const;

private:
    using ResearchRequestCell = std::shared_ptr<AssistantResearchRequest>;
    bool canChangeResearchSettings();
    // Runs `afterLoad` once the research store has loaded, or `done` at once
    // when the settings cannot change now.
    void startResearchSetting(std::function<void()> done, std::function<void()> afterLoad);
    void endResearchSetting(std::exception_ptr error, std::function<void()> done);
    void saveResearchSetting(std::optional<AssistantConversation> conversation, std::exception_ptr error,
                             const std::function<void(AssistantConversation&)>& change, bool dropsDocuments,
                             std::function<void()> done);
    void dropPendingDocuments();
    void storeResearchTurn(const AssistantConversation& conversation, const PendingSend& send,
                           const AssistantResearchRequest& request, std::function<void(AssistantMessage)> stored,
                           Failure failed);
    void startResearchRun(const AssistantConversation& conversation, const AssistantMessage& answer,
                          const AssistantResearchRequest& request, std::stop_token token, Failure failed,
                          std::function<void()> done);
    void finishResearchAnswer(const AssistantConversation& conversation, const AssistantMessage& answer,
                              const AssistantResearchRequest& request, const ResearchRequestCell& cell,
                              AssistantResearchService::Result result, Failure failed, std::function<void()> done);
    void pointChatAtResearch(const QUuid& conversationID, const AssistantResearchRequest& turnRequest,
                             const AssistantResearchRequest& request, const QUuid& dossierID,
                             std::function<void()> done);
    void failResearchAnswer(std::exception_ptr error, bool stopped, std::function<void()> done);
    void recordResolvedResearchRequest(const QUuid& answerID, const ResearchRequestCell& cell,
                                       const AssistantResearchRequest& request,
                                       std::function<void(std::exception_ptr)> done);
    void showResearchProgress(const QUuid& conversationID, const QUuid& answerID, const ResearchRequestCell& cell,
                              const QString& text, const std::optional<QUuid>& dossierID);
    void persistResearchProgress(const QUuid& conversationID, const QUuid& answerID, const QString& text,
                                 const QUuid& dossierID, const AssistantResearchRequest& request);
    AssistantMessage* generatingMessage(const QUuid& id);
    void storeImportedAttachment(AssistantPreparedAttachment prepared, std::function<void(std::exception_ptr)> done);
    void registerResearchSource(const AssistantAttachment& stored, std::function<void(std::exception_ptr)> done);
    void recoverFromAttachmentDeletion(const QUuid& conversationID, std::exception_ptr error,
                                       std::function<void(bool)> done);

    ResearchStoreOperations* m_researchStore = nullptr;
    ResearchOriginalStore* m_researchOriginals = nullptr;
    std::unique_ptr<AssistantResearchService> m_researchService;
    ResearchDocumentImporter::Recognizer m_attachmentRecognizer;
    ProductHealthSource m_researchHealth;
    FailureCode m_researchFailureCode;
    std::jthread m_importWorker;
    // ---- end of research material, research answers, attachments and answer actions ----

    // The store's collaborators; the pool below ends before them, so a
    // result of the pool never reaches one that is gone.
    AssistantChatApprovals m_approvals{*this};
    AssistantModelConsent m_modelConsent{*this};
    AssistantAnswerTelemetry m_telemetry{[this] { return now(); }};
    AssistantAnswerActions m_answerActions{*this};

    // Last: the model check, the document reads of imports and the views'
    // file checks, a few at once so a slow disk or a large cited file does not
    // hold up the rest; going away stops them and waits for those running
    // before the state they reach goes.
    WorkPool m_work{4};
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
