// SPDX-License-Identifier: GPL-3.0-or-later
// Research answers: which typed messages become research runs (a count of a
// term always, the chat's collect and analyze modes always, and otherwise any
// message over research material, or a counting question without any), and a
// chat turn with a research request, answered by the research service
// instead of the agent, with its progress in the answer and the chat
// following the research it produced.
#include "assistant/chat/AssistantResearchAnswers.h"

#include "assistant/chat/AssistantChatFailureText.h"
#include "assistant/chat/AssistantResearchSettings.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "assistant/research/AssistantResearchRouting.h"
#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/roles/ProductHealthControl.h"
#include "llm/query/LLMQuery.h"
#include "research/ResearchFailure.h"
#include "research/statistics/ResearchCountIntentPatterns.h"
#include "research/statistics/ResearchRequestPlanner.h"

#include <QMetaObject>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace qm {

namespace {

// Turns an id list into a set so two lists can be compared without regard to order or repeats: [A,
// B, A] and [B, A] give equal sets.
QSet<QUuid> asSet(const std::vector<QUuid>& ids) { return QSet<QUuid>(ids.begin(), ids.end()); }

// The research sources the attachments became, skipping unknown ids and
// attachments that are no research source.
void addAttachmentSources(QSet<QUuid>& into, const std::vector<QUuid>& attachmentIDs,
                          const std::map<QUuid, AssistantAttachmentContext>& attachments)
{
    for (const QUuid& id : attachmentIDs) {
        const auto found = attachments.find(id);
        if (found != attachments.end() && found->second.attachment.researchSourceID)
            into.insert(*found->second.attachment.researchSourceID);
    }
}

// False for a dossier with no evidence at all as well as for one whose entries are all excluded.
// pointChatAtResearch uses it to decide whether a chat's current research is worth keeping after a
// count.
bool hasIncludedPassage(const ResearchDossier& dossier)
{
    return std::any_of(dossier.evidence.begin(), dossier.evidence.end(),
                       [](const ResearchEvidence& evidence) { return evidence.isIncluded; });
}

} // namespace

// Only a reference is kept, so the store has to outlive this object. Callbacks that may arrive
// late hold a QPointer to the store and come back through researchAnswers() instead of holding
// this object.
AssistantResearchAnswers::AssistantResearchAnswers(AssistantStore& store) : m_store(store) {}

// A reply counts as a follow-up only when it brings no attachments of its own, the last message is
// an assistant answer that is no longer generating and carries a research request, and the chat
// still covers exactly the sources of that request. Anything else gives none, and
// detectResearchRequest then works with the text as typed.
std::optional<QString> AssistantResearchAnswers::researchFollowupText(const QString& text,
                                                                      const AssistantResearchScope& scope,
                                                                      const std::vector<QUuid>& attachmentIDs) const
{
    QM_EXPECT_MAIN_THREAD();
    if (!attachmentIDs.empty() || scope.usesNewAttachments || m_store.m_messages.empty())
        return std::nullopt;
    const AssistantMessage& last = m_store.m_messages.back();
    if (last.role != AssistantMessageRole::assistant || last.status == AssistantMessageStatus::generating ||
        !last.researchRequest)
        return std::nullopt;
    const AssistantResearchRequest& request = *last.researchRequest;
    // The earlier request's material is its source ids; its attachments are consulted only when it
    // has none. For example, a request with no source ids and one attachment that became source S1
    // yields {S1}.
    QSet<QUuid> requestSources = asSet(request.sourceIDs);
    if (requestSources.isEmpty())
        addAttachmentSources(requestSources, request.attachmentIDs, m_store.m_attachments);
    // For the chat's present scope both kinds are merged. With a request set of {S1}, a scope of
    // S1 plus an attachment that also became S1 still matches, while a scope of S1 and S2 does
    // not.
    QSet<QUuid> scopeSources = asSet(scope.sourceIDs);
    addAttachmentSources(scopeSources, scope.attachmentIDs, m_store.m_attachments);
    // Two empty sets would compare equal, so an empty request set is ruled out first: without
    // known sources there is nothing to show that the reply is about the same material.
    if (requestSources.isEmpty() || requestSources != scopeSources)
        return std::nullopt;
    return AssistantResearchRouting::followupPrompt(request.query, last.text, request.plan, text, scope.mode);
}

// Marks the store as generating at once and queues the actual work, so the caller returns before
// anything is stored or run. The `done` callback may be empty; otherwise it is called after the
// generation state has been cleared, whether the turn succeeded, was stopped or failed.
void AssistantResearchAnswers::sendResearchRequest(const AssistantPendingSend& send,
                                                   const AssistantResearchRequest& request, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    // Set before the work is queued, so the store already reads as busy in the gap until
    // runResearchAnswer starts. endGeneration sets it back.
    m_store.m_isGenerating = true;
    m_store.m_error.reset();
    m_store.m_memoryShortfall.reset();
    m_store.m_researchProgress = localized(QStringLiteral("Preparing research…"));
    m_store.consumeComposer(send);
    // A fresh stop source for each turn, because a stop once requested cannot be withdrawn and the
    // old source would cancel the new run at its start. It is in place before notify, so a stop
    // requested from then on reaches this turn.
    m_store.m_generationStop = std::stop_source();
    m_store.notify();
    // The queued call can run after the store is gone; the guarded pointer is then null and the
    // turn is dropped without calling `done`.
    QPointer<AssistantStore> store(&m_store);
    QMetaObject::invokeMethod(
        &m_store,
        [store, send, request, done] {
            if (store)
                store->researchAnswers().runResearchAnswer(send, request, done);
        },
        Qt::QueuedConnection);
}

// Chains the steps of a turn: ensure a conversation, store the question and answer, run the
// research. Each step passes its error to the same `failed` handler, so a failure at any of them
// ends the turn through failResearchAnswer.
void AssistantResearchAnswers::runResearchAnswer(const AssistantPendingSend& send,
                                                 const AssistantResearchRequest& request, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    // The token is copied out once and handed down, so this turn keeps watching its own stop
    // source even after m_generationStop is replaced. The handler reads stop_requested when the
    // failure arrives, not here, so a stop made in the meantime still counts.
    const std::stop_token token = m_store.m_generationStop.get_token();
    const Failure failed = [this, token, done](std::exception_ptr error) {
        failResearchAnswer(error, token.stop_requested(), done);
    };
    m_store.ensureConversation([this, send, request, token, failed, done](std::optional<AssistantConversation> chat,
                                                                  std::exception_ptr error) {
        if (error)
            return failed(error);
        storeResearchTurn(
            *chat, send, request,
            [this, chat, request, token, failed, done](AssistantMessage answer) {
                startResearchRun(*chat, answer, request, token, failed, done);
            },
            failed);
    });
}

// Brings the turn into the repository and into m_messages, then passes the generating answer to
// `stored`. A message is shown only after its write has succeeded, so the chat does not show one
// the repository refused.
void AssistantResearchAnswers::storeResearchTurn(const AssistantConversation& conversation,
                                                 const AssistantPendingSend& send,
                                                 const AssistantResearchRequest& request,
                                                 std::function<void(AssistantMessage)> stored, Failure failed)
{
    // The old answer is reused only if it is still the last message and ended interrupted or
    // failed. If another message has followed it, or it is complete, the retry is stored as a new
    // question and answer. The empty check has to precede back().
    const bool reusesFailedAnswer = send.retryAssistantMessageID && !m_store.m_messages.empty() &&
                                    m_store.m_messages.back().id == *send.retryAssistantMessageID &&
                                    m_store.m_messages.back().role == AssistantMessageRole::assistant &&
                                    (m_store.m_messages.back().status == AssistantMessageStatus::interrupted ||
                                     m_store.m_messages.back().status == AssistantMessageStatus::failed);
    // A reused answer keeps its id and its place, and no second question is appended. Its text and
    // error are cleared and its status returns to generating, which generatingMessage requires
    // before it lets progress through.
    if (reusesFailedAnswer) {
        AssistantMessage answer = m_store.m_messages.back();
        answer.text.clear();
        answer.status = AssistantMessageStatus::generating;
        answer.errorMessage.reset();
        answer.errorCause.reset();
        answer.researchRequest = request;
        return m_store.onRepository(
            [answer](AssistantRepository& repository) { repository.updateMessage(answer); },
            [this, answer, stored] {
                m_store.answerProgress().replaceMessage(answer);
                stored(answer);
            },
            failed);
    }
    AssistantMessage question;
    question.conversationID = conversation.id;
    question.role = AssistantMessageRole::user;
    question.text = send.text;
    question.createdAt = m_store.now();
    question.attachmentIDs = send.attachmentIDs;
    question.researchRequest = request;
    AssistantMessage answer;
    answer.conversationID = conversation.id;
    answer.role = AssistantMessageRole::assistant;
    answer.status = AssistantMessageStatus::generating;
    answer.researchRequest = request;
    // Serves both as the next step and as the completion callback of the titling: a null error
    // means go on and append the answer, any other error ends the turn before an answer is stored.
    const Failure storeAnswer = [this, answer, stored, failed](std::exception_ptr error) {
        if (error)
            return failed(error);
        AssistantMessage made = answer;
        // The time is taken when the answer is about to be written, after the question has been
        // stored, rather than when the turn was prepared.
        made.createdAt = m_store.now();
        m_store.onRepository<AssistantMessage>(
            [made](AssistantRepository& repository) { return repository.appendMessage(made); },
            [this, stored](AssistantMessage written) {
                // The written copy returned by appendMessage is shown and passed on, not the local
                // draft. Later steps find the answer by the id in this copy.
                m_store.m_messages.push_back(written);
                m_store.notify();
                stored(written);
            },
            failed);
    };
    m_store.onRepository<AssistantMessage>(
        [question](AssistantRepository& repository) { return repository.appendMessage(question); },
        [this, conversation, send, storeAnswer](AssistantMessage written) {
            m_store.m_messages.push_back(written);
            m_store.notify();
            // Only a chat still carrying the default title is named after its first question; one
            // with another title keeps it. Either way storeAnswer runs after the question is
            // stored, so the two messages keep their order.
            if (conversation.title == QStringLiteral("New chat"))
                m_store.answerProgress().titleChatFromFirstMessage(conversation.id, send.text, storeAnswer);
            else
                storeAnswer(nullptr);
        },
        failed);
}

// Checks what the run needs, then starts the service with three callbacks: one for the resolved
// request, one for progress and one for the outcome. Every early return goes through `failed`,
// since otherwise the store would stay in its generating state.
void AssistantResearchAnswers::startResearchRun(const AssistantConversation& conversation,
                                                const AssistantMessage& answer, const AssistantResearchRequest& request,
                                                std::stop_token token, Failure failed, std::function<void()> done)
{
    // Comes before the first early return because the failure path calls
    // markActiveAnswerInterrupted or markActiveAnswerFailed, which take no id and work on the
    // active answer.
    m_store.answerProgress().beginActiveAnswer(conversation.id, answer.id);
    if (token.stop_requested())
        return failed(std::make_exception_ptr(CancellationError()));
    std::vector<AssistantAttachmentContext> contexts;
    for (const QUuid& id : request.attachmentIDs)
        if (const auto found = m_store.m_attachments.find(id); found != m_store.m_attachments.end())
            contexts.push_back(found->second);
    // Ids without a known attachment were skipped above, so a shorter list means something is
    // missing. With three ids and two contexts the turn fails instead of researching only part of
    // the material.
    if (contexts.size() < request.attachmentIDs.size())
        return failed(std::make_exception_ptr(
            ResearchFailure(QStringLiteral("A research attachment is missing. Attach it again before retrying."))));
    if (!m_store.m_researchService)
        return failed(std::make_exception_ptr(ResearchFailure(QStringLiteral("Research is not available in this build."))));
    // The callbacks share this cell. It starts as the request that was sent,
    // recordResolvedResearchRequest replaces its content with the resolved one, and the progress
    // and finish steps read whichever is current.
    const auto cell = std::make_shared<AssistantResearchRequest>(request);
    QPointer<AssistantStore> store(&m_store);
    const QUuid answerID = answer.id;
    const QUuid chatID = conversation.id;
    m_store.m_researchService->run(
        request, std::move(contexts),
        [store, answerID, cell](const AssistantResearchRequest& resolved, std::function<void(std::exception_ptr)> saved) {
            // The service is still waiting for an answer to `saved`, so a vanished store is
            // reported to it as a cancellation rather than by silence.
            if (!store)
                return saved(std::make_exception_ptr(CancellationError()));
            store->researchAnswers().recordResolvedResearchRequest(answerID, cell, resolved, std::move(saved));
        },
        [store, chatID, answerID, cell](const QString& text, const std::optional<QUuid>& dossierID) {
            if (store)
                store->researchAnswers().showResearchProgress(chatID, answerID, cell, text, dossierID);
        },
        token,
        [store, conversation, answer, request, cell, token, failed,
         done](ResearchOutcome<AssistantResearchService::Result> outcome) {
            // With the store gone neither `failed` nor `done` may be called here: `failed` reaches
            // back into this object and the store. The check therefore has to stay ahead of the
            // others.
            if (!store)
                return;
            // A result that arrives after a Stop is not kept.
            if (token.stop_requested())
                return failed(std::make_exception_ptr(CancellationError()));
            // The value is dereferenced below only once an error has been ruled out.
            if (outcome.error)
                return failed(outcome.error);
            store->researchAnswers().finishResearchAnswer(conversation, answer, request, cell, std::move(*outcome.value), failed, done);
        });
}

// Ends a successful turn in a fixed order: store the answer, show it, point the chat at the
// research, refresh the list, clear the generating state, call `done`. The store stays busy until
// the last of these writes has been dealt with.
void AssistantResearchAnswers::finishResearchAnswer(const AssistantConversation& conversation,
                                                    const AssistantMessage& answer,
                                                    const AssistantResearchRequest& request,
                                                    const ResearchRequestCell& cell,
                                                    AssistantResearchService::Result result, Failure failed,
                                                    std::function<void()> done)
{
    // The shown message is preferred because progress may have changed it since the run began; the
    // answer from the start of the run serves when it is not shown.
    const AssistantMessage* shown = m_store.shownMessage(answer.id);
    AssistantMessage finished = shown ? *shown : answer;
    finished.text = result.text;
    finished.status = AssistantMessageStatus::complete;
    finished.errorMessage.reset();
    finished.errorCause.reset();
    finished.researchDossierID = result.dossierID;
    // The request in the result wins. Without one the cell is used, which holds the resolved
    // request if it was recorded and otherwise the request as sent.
    finished.researchRequest = result.resolvedRequest ? *result.resolvedRequest : *cell;
    m_store.onRepository(
        [finished](AssistantRepository& repository) { repository.updateMessage(finished); },
        [this, conversation, request, finished, done] {
            m_store.answerProgress().replaceMessage(finished);
            pointChatAtResearch(conversation.id, request, *finished.researchRequest, *finished.researchDossierID,
                                [this, done] {
                                    m_store.answerProgress().refreshConversationList([this, done] {
                                        endGeneration();
                                        if (done)
                                            done();
                                    });
                                });
        },
        failed);
}

// Decides whether the chat moves to the new research or stays with what it has. `turnRequest` is
// the request as sent and tells whether the turn had attachments; `request` is the resolved one
// and tells its kind. Every path must call `done`, because the end of the generation hangs on it.
void AssistantResearchAnswers::pointChatAtResearch(const QUuid& conversationID,
                                                   const AssistantResearchRequest& turnRequest,
                                                   const AssistantResearchRequest& request, const QUuid& dossierID,
                                                   std::function<void()> done)
{
    const auto listed = std::find_if(m_store.m_conversations.begin(), m_store.m_conversations.end(),
                                     [&](const AssistantConversation& chat) { return chat.id == conversationID; });
    const auto& dossiers = m_store.researchStore()->dossiers();
    const auto produced = std::find_if(dossiers.begin(), dossiers.end(),
                                       [&](const ResearchDossier& dossier) { return dossier.id == dossierID; });
    // If the chat or the new dossier is not in the lists, there is nothing to link, and the turn
    // ends normally with the chat unchanged.
    if (listed == m_store.m_conversations.end() || produced == dossiers.end())
        return done();
    AssistantConversation chat = *listed;
    const bool turnHasAttachments = !turnRequest.attachmentIDs.empty();
    // A count over the material of the chat's current research, when that
    // research holds passages, leaves the chat with that research.
    const bool keepsCurrentResearch =
        request.kind == AssistantResearchRequest::Kind::count &&
        std::any_of(dossiers.begin(), dossiers.end(), [&](const ResearchDossier& dossier) {
            // For a chat on a dossier over sources A and B, a count over B and A leaves it there,
            // while a count over A alone moves it to the new dossier. A chat without research
            // matches no dossier and so takes the new one.
            return chat.researchDossierID == dossier.id && hasIncludedPassage(dossier) &&
                   asSet(dossier.sourceIDs) == asSet(produced->sourceIDs);
        });
    if (keepsCurrentResearch) {
        // The chat is written only if something changes, which here can only be the mode: a turn
        // with attachments resets it to automatic.
        if (!turnHasAttachments || chat.researchMode == AssistantResearchMode::automatic)
            return done();
        chat.researchMode = AssistantResearchMode::automatic;
    } else {
        chat.researchDossierID = produced->id;
        chat.researchSourceIDs = produced->sourceIDs;
        // A mode already set survives a turn without attachments, so a chat in collect mode stays
        // in it. Attachments, or no mode yet, give automatic.
        if (turnHasAttachments || !chat.researchMode)
            chat.researchMode = AssistantResearchMode::automatic;
    }
    m_store.answerProgress().touchConversation(chat, [this, done](std::exception_ptr error) {
        // The answer is stored complete by now and stays so; only the chat
        // record did not take the new research.
        if (error) {
            m_store.reportFailure(error);
            m_store.notify();
        }
        done();
    });
}

// The one way out for an unsuccessful turn. A cancellation marks the answer as interrupted and
// sets no store error; any other failure may be reported, marks the answer as failed and is then
// shown as the store's error. Both finish with `end`, which clears the generating state after the
// conversation list is refreshed.
void AssistantResearchAnswers::failResearchAnswer(std::exception_ptr error, bool stopped, std::function<void()> done)
{
    const auto end = [this, done] {
        m_store.answerProgress().refreshConversationList([this, done] {
            endGeneration();
            if (done)
                done();
        });
    };
    if (LLMQuery::isCancellationError(error, stopped))
        return m_store.answerProgress().markActiveAnswerInterrupted(localized(QStringLiteral("Generation stopped.")), end);
    // Reporting needs both the health object and the code lookup, and a failure for which the
    // lookup returns no code is not reported. Cancellations have already returned above, so they
    // are not counted as failures.
    if (m_researchFailureCode && m_researchHealth)
        if (const std::optional<FeedbackErrorCode> code = m_researchFailureCode(error))
            m_researchHealth->reportOperationFailure(FeedbackContext::research, *code);
    const CausedFailure failure = chatFailure(error);
    m_store.answerProgress().markActiveAnswerFailed(failure, [this, failure, end] {
        m_store.m_error = failure;
        m_store.notify();
        end();
    });
}

// Besides clearing the busy state this resets the active answer id, which makes generatingMessage
// return null. Progress or a resolved request arriving afterwards therefore no longer changes the
// finished answer.
void AssistantResearchAnswers::endGeneration()
{
    QM_EXPECT_MAIN_THREAD();
    m_store.m_researchProgress.reset();
    m_store.m_isGenerating = false;
    m_store.m_activeConversationID.reset();
    m_store.m_activeAssistantMessageID.reset();
    m_store.notify();
}

// The gate for callbacks from a running service: the id must be the active answer, present in
// m_messages and still generating. The pointer refers into that vector, so it must not be kept
// across anything that can change the list.
AssistantMessage* AssistantResearchAnswers::generatingMessage(const QUuid& id)
{
    if (m_store.m_activeAssistantMessageID != id)
        return nullptr;
    const auto found = std::find_if(m_store.m_messages.begin(), m_store.m_messages.end(),
                                    [&](const AssistantMessage& message) { return message.id == id; });
    if (found == m_store.m_messages.end() || found->status != AssistantMessageStatus::generating)
        return nullptr;
    return &*found;
}

// Puts the resolved request into the cell and the answer, then stores the answer and tells the
// service through `done` whether the write succeeded. If the answer has already ended, the service
// gets a cancellation and nothing is changed.
void AssistantResearchAnswers::recordResolvedResearchRequest(const QUuid& answerID, const ResearchRequestCell& cell,
                                                   const AssistantResearchRequest& request,
                                                   std::function<void(std::exception_ptr)> done)
{
    AssistantMessage* answer = generatingMessage(answerID);
    if (!answer)
        return done(std::make_exception_ptr(CancellationError()));
    *cell = request;
    answer->researchRequest = request;
    // A resolved request without a dossier leaves a link set earlier in place.
    if (request.dossierID)
        answer->researchDossierID = *request.dossierID;
    m_store.notify();
    m_store.onRepository([copy = *answer](AssistantRepository& repository) { repository.updateMessage(copy); },
                 [done] { done(nullptr); }, done);
}

// Each status line updates the display, but the repository is written only when the run names a
// dossier the answer is not yet linked to. Ten status lines for one dossier thus cause one such
// write, not ten.
void AssistantResearchAnswers::showResearchProgress(const QUuid& conversationID, const QUuid& answerID,
                                          const ResearchRequestCell& cell, const QString& text,
                                          const std::optional<QUuid>& dossierID)
{
    if (!generatingMessage(answerID))
        return;
    m_store.m_researchProgress = text;
    m_store.notify();
    // The answer shows the latest status line while the run works.
    m_store.answerProgress().applyPartialText(text, answerID);
    // Looked up again because notify and applyPartialText run in between and may change the
    // message list or the answer's state.
    AssistantMessage* answer = generatingMessage(answerID);
    if (!answer || !dossierID || answer->researchDossierID == dossierID)
        return;
    // Built from the cell and not from the request first sent, so a resolved request recorded
    // meanwhile is carried along. The cell itself is left unchanged.
    AssistantResearchRequest linked = *cell;
    linked.dossierID = *dossierID;
    answer->researchDossierID = *dossierID;
    answer->researchRequest = linked;
    m_store.notify();
    persistResearchProgress(conversationID, answerID, text, *dossierID, linked);
}

void AssistantResearchAnswers::persistResearchProgress(const QUuid& conversationID, const QUuid& answerID,
                                                       const QString& text, const QUuid& dossierID,
                                                       const AssistantResearchRequest& request)
{
    // Nobody waits for this; it changes only an answer still stored as
    // generating, so one that runs after the answer ended writes nothing.
    const QDateTime date = m_store.now();
    // The date is taken before the job is handed over, so the chat is dated by the progress itself
    // and not by when the job gets its turn.
    m_store.m_repository.perform(
        [conversationID, answerID, text, dossierID, request, date](AssistantRepository& repository) {
            // Works on the stored record rather than on a copy of the shown answer, so only the
            // text, dossier and request are replaced. An answer that is no longer stored matches
            // nothing, and the chat is not touched.
            for (AssistantMessage message : repository.loadMessages(conversationID)) {
                if (message.id != answerID)
                    continue;
                if (message.status != AssistantMessageStatus::generating)
                    return;
                message.text = text;
                message.researchDossierID = dossierID;
                message.researchRequest = request;
                repository.writeMessageRecord(message);
                repository.touchConversation(conversationID, date);
                return;
            }
        },
        &m_store, [](std::exception_ptr) {});
}

namespace {

using Kind = AssistantResearchRequest::Kind;

// Tolerates a missing research store, a missing id and an id that is not in the list; all three
// count as having no evidence.
bool hasIncludedEvidence(const ResearchStoreOperations* research, const std::optional<QUuid>& dossierID)
{
    if (!research || !dossierID)
        return false;
    const std::vector<ResearchDossier>& dossiers = research->dossiers();
    const auto dossier = std::find_if(dossiers.begin(), dossiers.end(),
                                      [&](const ResearchDossier& candidate) { return candidate.id == *dossierID; });
    return dossier != dossiers.end() && std::any_of(dossier->evidence.begin(), dossier->evidence.end(),
                                                    [](const ResearchEvidence& entry) { return entry.isIncluded; });
}

} // namespace

// The checks run from strongest to weakest: a countable term decides first, even in collect or
// analyze mode, then the chat's mode, and only then whether there is material or a counting
// question.
std::optional<AssistantResearchRequest> AssistantResearchAnswers::detectResearchRequest(
    const QString& text, const std::vector<QUuid>& attachmentIDs) const
{
    QM_EXPECT_MAIN_THREAD();
    const AssistantResearchScope scope = m_store.researchSettings().researchScopeForAttachments(attachmentIDs);
    const bool savedResearchHasResults = hasIncludedEvidence(m_store.researchStore(), scope.dossierID);
    QString query = text;
    AssistantResearchMode mode = scope.mode;
    // A follow-up replaces the typed text with the composed prompt and sets the mode to automatic,
    // so the count check and the routing below work on the prompt. A reply in a collect chat then
    // does not start another collection.
    if (const std::optional<QString> followup = researchFollowupText(text, scope, attachmentIDs)) {
        query = *followup;
        mode = AssistantResearchMode::automatic;
    }
    // Only attachments of the document kind count as material here; ids that are not known are
    // passed over.
    const bool hasDocument = std::any_of(scope.attachmentIDs.begin(), scope.attachmentIDs.end(), [&](const QUuid& id) {
        const auto found = m_store.m_attachments.find(id);
        return found != m_store.m_attachments.end() && found->second.attachment.kind == AssistantAttachmentKind::document;
    });

    AssistantResearchRequest request;
    request.query = query;
    request.sourceIDs = scope.sourceIDs;
    request.attachmentIDs = scope.attachmentIDs;
    request.analyzeAfterCollect = false;
    if (const std::optional<QString> term = ResearchRequestPlanner::countTerm(query)) {
        request.kind = Kind::count;
        request.term = term;
        return request;
    }
    switch (mode) {
    case AssistantResearchMode::collect:
        request.kind = Kind::collect;
        return request;
    // Analyze carries the saved dossier along as it is, even without included evidence. Collect
    // sets none.
    case AssistantResearchMode::analyze:
        request.kind = Kind::analyze;
        request.dossierID = scope.dossierID;
        return request;
    case AssistantResearchMode::automatic:
        break;
    }
    // A saved dossier counts as material even when it holds no included evidence. The message then
    // still becomes research, but the check below leaves the dossier out of the request.
    const bool hasMaterial = !scope.sourceIDs.empty() || scope.dossierID || hasDocument;
    if (!hasMaterial && !isCountingRequest(query.trimmed()))
        return std::nullopt;
    request.kind = Kind::automatic;
    if (savedResearchHasResults)
        request.dossierID = scope.dossierID;
    return request;
}

} // namespace qm
