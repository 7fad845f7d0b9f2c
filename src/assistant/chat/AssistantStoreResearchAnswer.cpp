// SPDX-License-Identifier: GPL-3.0-or-later
// Research answers: a chat turn with a research request, answered by the
// research service instead of the agent, with its progress in the answer and
// the chat following the research it produced.
#include "assistant/chat/AssistantChatFailureText.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "assistant/research/AssistantResearchRouting.h"
#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/roles/ProductHealthControl.h"
#include "llm/query/LLMQuery.h"
#include "research/ResearchFailure.h"

#include <QMetaObject>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace qm {

namespace {

// Order and repeats drop out in the set, so [B, A, A] and [A, B] compare as the same sources.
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

// A dossier with no evidence, or with all of it excluded, gives false, and pointChatAtResearch
// then lets even a count move the chat on to the new research.
bool hasIncludedPassage(const ResearchDossier& dossier)
{
    return std::any_of(dossier.evidence.begin(), dossier.evidence.end(),
                       [](const ResearchEvidence& evidence) { return evidence.isIncluded; });
}

} // namespace

// Returns a prompt that joins the typed text to the research answer right above it, or nullopt
// when the text has to stand alone. The text qualifies only when it brings no attachments, the
// last message is a research answer that is no longer generating, and the chat's scope still
// covers exactly the sources that answer was asked about. detectResearchRequest uses the result in
// place of the typed text.
std::optional<QString> AssistantStore::researchFollowupText(const QString& text, const ResearchScope& scope,
                                                            const std::vector<QUuid>& attachmentIDs) const
{
    QM_EXPECT_MAIN_THREAD();
    if (!attachmentIDs.empty() || scope.usesNewAttachments || m_messages.empty())
        return std::nullopt;
    // Safe to read because the empty list was turned away above. Only the very last message
    // counts, so one ordinary turn in between ends the follow-up.
    const AssistantMessage& last = m_messages.back();
    if (last.role != AssistantMessageRole::assistant || last.status == AssistantMessageStatus::generating ||
        !last.researchRequest)
        return std::nullopt;
    const AssistantResearchRequest& request = *last.researchRequest;
    QSet<QUuid> requestSources = asSet(request.sourceIDs);
    // The attachments stand in only when the request names no sources of its own. The scope below
    // differs: its attachment sources are added to its listed ones.
    if (requestSources.isEmpty())
        addAttachmentSources(requestSources, request.attachmentIDs, m_attachments);
    QSet<QUuid> scopeSources = asSet(scope.sourceIDs);
    addAttachmentSources(scopeSources, scope.attachmentIDs, m_attachments);
    // The emptiness test is needed because two empty sets compare equal, which would make a
    // follow-up out of a request without any source. With a request over {A} and a scope of {A, B}
    // the sets differ and the text stands alone.
    if (requestSources.isEmpty() || requestSources != scopeSources)
        return std::nullopt;
    return AssistantResearchRouting::followupPrompt(request.query, last.text, request.plan, text, scope.mode);
}

// Puts the store into its generating state at once and queues the work itself. From there control
// runs through runResearchAnswer, storeResearchTurn and startResearchRun, and ends in
// finishResearchAnswer or failResearchAnswer, which both lead to endGeneration.
void AssistantStore::sendResearchRequest(const PendingSend& send, const AssistantResearchRequest& request,
                                         std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    m_isGenerating = true;
    m_errorMessage.reset();
    m_memoryShortfall.reset();
    // Besides being the status line, a set m_researchProgress tells stopGeneration that the
    // running turn is research, so it must be set for the whole turn. endGeneration clears it.
    m_researchProgress = localized(QStringLiteral("Preparing research…"));
    consumeComposer(send);
    // A stop source cannot be taken back once it was triggered, so each turn gets a fresh one.
    // Tokens of an earlier turn stay tied to their old source.
    m_generationStop = std::stop_source();
    notify();
    QPointer<AssistantStore> store(this);
    // Queued, so this method returns and the event loop can show the new state before the
    // conversation and message writes begin.
    QMetaObject::invokeMethod(
        this,
        [store, send, request, done] {
            if (store)
                store->runResearchAnswer(send, request, done);
        },
        Qt::QueuedConnection);
}

void AssistantStore::runResearchAnswer(const PendingSend& send, const AssistantResearchRequest& request,
                                       std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    // The token is taken once and handed down by value. Reading m_generationStop again in a later
    // callback could pick up the source of another turn.
    const std::stop_token token = m_generationStop.get_token();
    // The common failure exit of the turn. It asks the token when the failure happens, not when
    // the lambda is made, so a Stop pressed in between is still seen.
    const Failure failed = [this, token, done](std::exception_ptr error) {
        failResearchAnswer(error, token.stop_requested(), done);
    };
    // ensureConversation reports either a chat or an error, so the chat may be dereferenced once
    // the error has been ruled out.
    ensureConversation([this, send, request, token, failed, done](std::optional<AssistantConversation> chat,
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

// Writes the turn to the repository before any research starts and passes the answer on through
// stored. A retry reuses the failed answer and adds no question; otherwise the question, the chat
// title where needed and the answer are written strictly one after the other, and an error at any
// step goes to failed and skips the rest.
void AssistantStore::storeResearchTurn(const AssistantConversation& conversation, const PendingSend& send,
                                       const AssistantResearchRequest& request,
                                       std::function<void(AssistantMessage)> stored, Failure failed)
{
    // The id alone is not enough: the answer must still be the last message and must have ended
    // badly. If it is complete, or another message follows it, the turn is appended as a new
    // question and answer.
    const bool reusesFailedAnswer = send.retryAssistantMessageID && !m_messages.empty() &&
                                    m_messages.back().id == *send.retryAssistantMessageID &&
                                    m_messages.back().role == AssistantMessageRole::assistant &&
                                    (m_messages.back().status == AssistantMessageStatus::interrupted ||
                                     m_messages.back().status == AssistantMessageStatus::failed);
    if (reusesFailedAnswer) {
        // Works on a copy. The list keeps the old failed answer until the repository has taken the
        // update, so a failed write leaves the shown message unchanged.
        AssistantMessage answer = m_messages.back();
        answer.text.clear();
        answer.status = AssistantMessageStatus::generating;
        answer.errorMessage.reset();
        answer.researchRequest = request;
        return onRepository(
            [answer](AssistantRepository& repository) { repository.updateMessage(answer); },
            [this, answer, stored] {
                replaceMessage(answer);
                stored(answer);
            },
            failed);
    }
    AssistantMessage question;
    question.conversationID = conversation.id;
    question.role = AssistantMessageRole::user;
    question.text = send.text;
    question.createdAt = now();
    question.attachmentIDs = send.attachmentIDs;
    question.researchRequest = request;
    AssistantMessage answer;
    answer.conversationID = conversation.id;
    answer.role = AssistantMessageRole::assistant;
    answer.status = AssistantMessageStatus::generating;
    answer.researchRequest = request;
    // Takes an error like the other callbacks, so it can serve directly as the completion of the
    // titling step; a null error means go on.
    const Failure storeAnswer = [this, answer, stored, failed](std::exception_ptr error) {
        if (error)
            return failed(error);
        AssistantMessage made = answer;
        // Stamped here rather than where the answer is set up, so its time is taken after the
        // question was stored.
        made.createdAt = now();
        onRepository<AssistantMessage>(
            [made](AssistantRepository& repository) { return repository.appendMessage(made); },
            [this, stored](AssistantMessage written) {
                // The list takes the message the repository returned, not the local draft, and
                // later steps use the id of that returned message.
                m_messages.push_back(written);
                notify();
                stored(written);
            },
            failed);
    };
    onRepository<AssistantMessage>(
        [question](AssistantRepository& repository) { return repository.appendMessage(question); },
        [this, conversation, send, storeAnswer](AssistantMessage written) {
            m_messages.push_back(written);
            notify();
            // Must stay the same literal that ensureConversation gives a new chat. If one of them
            // were changed or localized alone, new chats would no longer get a title from their
            // first message.
            if (conversation.title == QStringLiteral("New chat"))
                titleChatFromFirstMessage(conversation.id, send.text, storeAnswer);
            else
                storeAnswer(nullptr);
        },
        failed);
}

// Checks what the run needs, then hands the research service three callbacks: one for the resolved
// request, one for progress and one for the outcome. Each of them checks that the store still
// exists before using it.
void AssistantStore::startResearchRun(const AssistantConversation& conversation, const AssistantMessage& answer,
                                      const AssistantResearchRequest& request, std::stop_token token,
                                      Failure failed, std::function<void()> done)
{
    // Comes before the checks because failed marks the active answer, so the answer has to be the
    // active one by then.
    beginActiveAnswer(conversation.id, answer.id);
    // Catches a Stop pressed while the question and answer were being stored, before the service
    // is started.
    if (token.stop_requested())
        return failed(std::make_exception_ptr(CancellationError()));
    std::vector<AssistantAttachmentContext> contexts;
    for (const QUuid& id : request.attachmentIDs)
        if (const auto found = m_attachments.find(id); found != m_attachments.end())
            contexts.push_back(found->second);
    // Each id that was found adds one context, so fewer contexts than ids means a gap: three ids
    // with two found fails the turn instead of researching part of the material.
    if (contexts.size() < request.attachmentIDs.size())
        return failed(std::make_exception_ptr(
            ResearchFailure(QStringLiteral("A research attachment is missing. Attach it again before retrying."))));
    if (!m_researchService)
        return failed(std::make_exception_ptr(ResearchFailure(QStringLiteral("Research is not available in this build."))));
    // One request object shared by the callbacks. It starts as the request that was sent,
    // recordResolvedResearchRequest overwrites it with the resolved one, and progress and
    // completion read whatever is newest.
    const auto cell = std::make_shared<AssistantResearchRequest>(request);
    QPointer<AssistantStore> store(this);
    const QUuid answerID = answer.id;
    const QUuid chatID = conversation.id;
    m_researchService->run(
        request, std::move(contexts),
        [store, answerID, cell](const AssistantResearchRequest& resolved, std::function<void(std::exception_ptr)> saved) {
            // The service gets an answer through saved even when the store is gone, here as a
            // cancellation, so the callback does not go unanswered.
            if (!store)
                return saved(std::make_exception_ptr(CancellationError()));
            store->recordResolvedResearchRequest(answerID, cell, resolved, std::move(saved));
        },
        [store, chatID, answerID, cell](const QString& text, const std::optional<QUuid>& dossierID) {
            if (store)
                store->showResearchProgress(chatID, answerID, cell, text, dossierID);
        },
        token,
        [store, conversation, answer, request, cell, token, failed,
         done](ResearchOutcome<AssistantResearchService::Result> outcome) {
            if (!store)
                return;
            // A result that arrives after a Stop is not kept.
            if (token.stop_requested())
                return failed(std::make_exception_ptr(CancellationError()));
            // The value is dereferenced below, so the error has to be ruled out first.
            if (outcome.error)
                return failed(outcome.error);
            store->finishResearchAnswer(conversation, answer, request, cell, std::move(*outcome.value), failed, done);
        });
}

// Completes the answer in a fixed order: store it, show it, point the chat at the research,
// refresh the list, and only then leave the generating state.
void AssistantStore::finishResearchAnswer(const AssistantConversation& conversation, const AssistantMessage& answer,
                                          const AssistantResearchRequest& request, const ResearchRequestCell& cell,
                                          AssistantResearchService::Result result, Failure failed,
                                          std::function<void()> done)
{
    // The message in the list is preferred because it carries what was changed during the run. The
    // answer from the start of the run is only the fallback when it is no longer shown.
    const AssistantMessage* shown = shownMessage(answer.id);
    AssistantMessage finished = shown ? *shown : answer;
    finished.text = result.text;
    finished.status = AssistantMessageStatus::complete;
    finished.errorMessage.reset();
    finished.researchDossierID = result.dossierID;
    // Prefers the request the result reports and otherwise takes the shared cell, which holds the
    // resolved request if one was recorded and the sent one if not.
    finished.researchRequest = result.resolvedRequest ? *result.resolvedRequest : *cell;
    onRepository(
        [finished](AssistantRepository& repository) { repository.updateMessage(finished); },
        [this, conversation, request, finished, done] {
            replaceMessage(finished);
            pointChatAtResearch(conversation.id, request, *finished.researchRequest, *finished.researchDossierID,
                                [this, done] {
                                    refreshConversationList([this, done] {
                                        endGeneration();
                                        if (done)
                                            done();
                                    });
                                });
        },
        failed);
}

// Moves the chat on to the research this turn produced, unless a count leaves it where it is.
// turnRequest is the request as sent and decides whether the turn had attachments; request is the
// resolved one and supplies the kind.
void AssistantStore::pointChatAtResearch(const QUuid& conversationID, const AssistantResearchRequest& turnRequest,
                                         const AssistantResearchRequest& request, const QUuid& dossierID,
                                         std::function<void()> done)
{
    const auto listed = std::find_if(m_conversations.begin(), m_conversations.end(),
                                     [&](const AssistantConversation& chat) { return chat.id == conversationID; });
    const auto& dossiers = m_researchStore->dossiers();
    const auto produced = std::find_if(dossiers.begin(), dossiers.end(),
                                       [&](const ResearchDossier& dossier) { return dossier.id == dossierID; });
    // A chat or dossier that is not listed skips the change but still calls done, because the rest
    // of the turn's ending hangs on it.
    if (listed == m_conversations.end() || produced == dossiers.end())
        return done();
    AssistantConversation chat = *listed;
    const bool turnHasAttachments = !turnRequest.attachmentIDs.empty();
    // A count over the material of the chat's current research, when that
    // research holds passages, leaves the chat with that research.
    const bool keepsCurrentResearch =
        request.kind == AssistantResearchRequest::Kind::count &&
        std::any_of(dossiers.begin(), dossiers.end(), [&](const ResearchDossier& dossier) {
            // A chat without current research matches no dossier here, so even a count gives it
            // the new one. The sources must match exactly as sets: a count over {A} does not keep
            // a chat whose research covers {A, B}.
            return chat.researchDossierID == dossier.id && hasIncludedPassage(dossier) &&
                   asSet(dossier.sourceIDs) == asSet(produced->sourceIDs);
        });
    if (keepsCurrentResearch) {
        // Nothing would change in these cases, so the write is skipped. A chat in collect mode,
        // for example, stays in it after a count without attachments, while a count with
        // attachments sets it to automatic.
        if (!turnHasAttachments || chat.researchMode == AssistantResearchMode::automatic)
            return done();
        chat.researchMode = AssistantResearchMode::automatic;
    } else {
        chat.researchDossierID = produced->id;
        chat.researchSourceIDs = produced->sourceIDs;
        // A mode the user's chat already has survives a turn without attachments; attachments, or
        // no mode at all, set it to automatic.
        if (turnHasAttachments || !chat.researchMode)
            chat.researchMode = AssistantResearchMode::automatic;
    }
    touchConversation(chat, [this, done](std::exception_ptr error) {
        // The answer is stored complete by now and stays so; only the chat
        // record did not take the new research.
        if (error) {
            m_errorMessage = chatFailureText(error);
            notify();
        }
        done();
    });
}

// Ends a research turn that did not complete. Both branches mark the answer first and then run the
// same end step, so the list is refreshed, the generating state cleared and done called whichever
// way the turn failed.
void AssistantStore::failResearchAnswer(std::exception_ptr error, bool stopped, std::function<void()> done)
{
    const auto end = [this, done] {
        refreshConversationList([this, done] {
            endGeneration();
            if (done)
                done();
        });
    };
    // Tested first, so that a cancelled turn is neither reported to the health control nor shown
    // as an error.
    if (LLMQuery::isCancellationError(error, stopped))
        return markActiveAnswerInterrupted(localized(QStringLiteral("Generation stopped.")), end);
    // Reporting is optional at each step: without a classifier, a code for this error or a health
    // control, the failure is still shown to the user but not reported.
    if (m_researchFailureCode && m_researchHealth)
        if (const std::optional<FeedbackErrorCode> code = m_researchFailureCode(error))
            if (const std::shared_ptr<ProductHealthControl> health = m_researchHealth())
                health->reportOperationFailure(FeedbackContext::research, *code);
    const QString text = chatFailureText(error);
    markActiveAnswerFailed(text, [this, text, end] {
        m_errorMessage = text;
        notify();
        end();
    });
}

// Clears the state of the turn before the single notify, so observers do not see it half ended.
// With no active answer left, generatingMessage returns null and late progress is ignored.
void AssistantStore::endGeneration()
{
    QM_EXPECT_MAIN_THREAD();
    m_researchProgress.reset();
    m_isGenerating = false;
    m_activeConversationID.reset();
    m_activeAssistantMessageID.reset();
    notify();
}

// Finds the answer only while it is the active one and still generating, which is how callbacks
// from a finished or stopped run are turned away. The pointer leads into m_messages and must not
// be kept across anything that may change that list.
AssistantMessage* AssistantStore::generatingMessage(const QUuid& id)
{
    if (m_activeAssistantMessageID != id)
        return nullptr;
    const auto found = std::find_if(m_messages.begin(), m_messages.end(),
                                    [&](const AssistantMessage& message) { return message.id == id; });
    if (found == m_messages.end() || found->status != AssistantMessageStatus::generating)
        return nullptr;
    return &*found;
}

// Saves the request as the service resolved it, in the cell, the shown answer and the repository.
// done gets null once the write succeeded, the error if it failed, or a cancellation if the answer
// is no longer generating.
void AssistantStore::recordResolvedResearchRequest(const QUuid& answerID, const ResearchRequestCell& cell,
                                                   const AssistantResearchRequest& request,
                                                   std::function<void(std::exception_ptr)> done)
{
    AssistantMessage* answer = generatingMessage(answerID);
    if (!answer)
        return done(std::make_exception_ptr(CancellationError()));
    *cell = request;
    answer->researchRequest = request;
    // A request without a dossier leaves the link the answer already has.
    if (request.dossierID)
        answer->researchDossierID = *request.dossierID;
    notify();
    // The lambda takes a copy of the message, since the pointer into the list may no longer hold
    // when the repository work runs.
    onRepository([copy = *answer](AssistantRepository& repository) { repository.updateMessage(copy); },
                 [done] { done(nullptr); }, done);
}

// Shows a status line in the answer and, the first time a dossier id arrives, links the answer to
// that dossier and has the link stored.
void AssistantStore::showResearchProgress(const QUuid& conversationID, const QUuid& answerID,
                                          const ResearchRequestCell& cell, const QString& text,
                                          const std::optional<QUuid>& dossierID)
{
    if (!generatingMessage(answerID))
        return;
    m_researchProgress = text;
    notify();
    // The answer shows the latest status line while the run works.
    applyPartialText(text, answerID);
    // Looked up again because notify and applyPartialText have run since the first check and may
    // have changed the list or the answer.
    AssistantMessage* answer = generatingMessage(answerID);
    // Stops once the link is in place: of five progress lines with the same dossier id, only the
    // first gets past this and causes a write.
    if (!answer || !dossierID || answer->researchDossierID == dossierID)
        return;
    // The dossier is added to a copy; the shared cell keeps the request as it was recorded.
    AssistantResearchRequest linked = *cell;
    linked.dossierID = *dossierID;
    answer->researchDossierID = *dossierID;
    answer->researchRequest = linked;
    notify();
    persistResearchProgress(conversationID, answerID, text, *dossierID, linked);
}

// Stores the status line and the dossier link while the run goes on, so the link is on record
// before the answer is complete.
void AssistantStore::persistResearchProgress(const QUuid& conversationID, const QUuid& answerID, const QString& text,
                                             const QUuid& dossierID, const AssistantResearchRequest& request)
{
    // Nobody waits for this; it changes only an answer still stored as
    // generating, so one that runs after the answer ended writes nothing.
    const QDateTime date = now();
    m_repository.perform(
        [conversationID, answerID, text, dossierID, request, date](AssistantRepository& repository) {
            // Reads the message again from the repository and changes three fields of it, instead
            // of writing a copy from memory that may be out of date by now.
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
        this, [](std::exception_ptr) {});
}

} // namespace qm
