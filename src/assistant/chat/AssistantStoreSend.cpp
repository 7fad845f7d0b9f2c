// SPDX-License-Identifier: GPL-3.0-or-later
// The ordinary answer of a chat turn and the user's Stop.
#include "assistant/chat/AssistantChatFailureText.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "assistant/tools/AssistantToolError.h"
#include "base/CancellationError.h"
#include "library/TelemetryFailureCategory.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "llm/query/LLMQuery.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace qm {

namespace {

QString generationStopped() { return localized(QStringLiteral("Generation stopped.")); }

// A retry replaces the last message when it is an answer cut short or failed.
// The usage event's short code of a failed turn.
QString failureCode(const std::exception_ptr& error)
{
    // The cancellation test comes first, so a stopped turn is counted as cancelled and not under a
    // failure category.
    return isCancellation(error) ? QStringLiteral("cancelled") : telemetryFailureCategory(error);
}

// The memory figures of a model load the resource budget refused.
std::optional<AssistantStore::MemoryShortfall> memoryShortfallOf(const std::exception_ptr& error)
{
    // Rethrowing is the way to get at the type behind an exception_ptr. The pointer must not be
    // null, which the caller ensures by testing the error first.
    try {
        std::rethrow_exception(error);
    } catch (const LocalResourceCoordinatorError& failure) {
        if (failure.errorCase() != LocalResourceCoordinatorError::Case::insufficientBudget)
            return std::nullopt;
        // Shown as signed figures: anything larger is shown as the largest.
        const auto capped = [](std::uint64_t bytes) {
            // Converted directly, 2^63 bytes would turn into a negative number; capped, it becomes
            // 2^63 - 1.
            return qint64(std::min<std::uint64_t>(bytes, std::uint64_t(std::numeric_limits<qint64>::max())));
        };
        return AssistantStore::MemoryShortfall{capped(failure.shortfall().requiredUnifiedBytes),
                                               capped(failure.shortfall().availableUnifiedBytes)};
    } catch (...) {
        return std::nullopt;
    }
}

QString servicesNotReady()
{
    return localizedFromDefaults(
        QStringLiteral("Assistant services are not ready yet — the app is still starting. Try again in a moment."));
}

// Decides whether performSend reuses the last answer. The id must match the last message, and that
// message must be an interrupted or failed answer; otherwise the turn is appended as new.
bool isRetryOfLastAnswer(const AssistantStore::PendingSend& send, const std::vector<AssistantMessage>& messages)
{
    if (!send.retryAssistantMessageID || messages.empty())
        return false;
    const AssistantMessage& last = messages.back();
    return last.id == *send.retryAssistantMessageID && last.role == AssistantMessageRole::assistant &&
           (last.status == AssistantMessageStatus::interrupted || last.status == AssistantMessageStatus::failed);
}

} // namespace

// Hands done the selected chat, or creates one first. Exactly one of chat and error is set, so
// callers may dereference the chat once the error is ruled out. With a chat already selected, done
// runs before this method returns.
void AssistantStore::ensureConversation(
    std::function<void(std::optional<AssistantConversation>, std::exception_ptr)> done)
{
    if (const auto selected = selectedConversation())
        return done(selected, nullptr);
    insertNewConversation(QStringLiteral("New chat"), std::nullopt, QString(), [this, done](std::exception_ptr error) {
        if (error)
            return done(std::nullopt, error);
        // The insert reports only an error, so the new chat is read back through the selection. If
        // nothing is selected even then, the turn fails instead of going on without a chat.
        if (const auto selected = selectedConversation())
            return done(selected, nullptr);
        done(std::nullopt, std::make_exception_ptr(
                               LLMQuery::LLMError(localized(QStringLiteral("Could not create a local conversation.")))));
    });
}

// Runs an ordinary turn: it makes sure there is a chat, stores the question and an empty
// generating answer, or resets the failed answer on a retry, and then calls startAnswer. Each
// write starts only when the one before it has succeeded.
void AssistantStore::performSend(const PendingSend& send, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    m_answerProgress.setGenerating(true);
    m_telemetry.beginAnswer();
    m_generationStop = std::stop_source();
    // The exit for failures before the answer run starts. Later ones go through finishAnswer,
    // which also marks the answer itself.
    const auto failed = [this, done](std::exception_ptr error) {
        reportFailure(error);
        notify();
        endAnswerWithTelemetry(failureCode(error), done);
    };
    ensureConversation([this, send, done, failed](std::optional<AssistantConversation> conversation,
                                                  std::exception_ptr error) {
        if (error)
            return failed(error);
        // Tested inside the callback, against the messages as they are once the chat is known.
        if (isRetryOfLastAnswer(send, m_messages)) {
            AssistantMessage answer = m_messages.back();
            // Everything the failed attempt left behind is cleared, so that old citations or
            // reasoning cannot appear beside the new text.
            answer.text.clear();
            answer.errorMessage.reset();
            answer.errorCause.reset();
            answer.reasoning.reset();
            answer.citations.reset();
            answer.citationValidationVersion.reset();
            answer.status = AssistantMessageStatus::generating;
            m_answerProgress.replaceMessage(answer);
            return onRepository(
                [answer](AssistantRepository& repository) { repository.updateMessage(answer); },
                [this, conversation, answer, done] { startAnswer(*conversation, answer, done); }, failed);
        }
        AssistantMessage question;
        question.conversationID = conversation->id;
        question.role = AssistantMessageRole::user;
        question.text = send.text;
        question.createdAt = now();
        question.attachmentIDs = send.attachmentIDs;
        onRepository<AssistantMessage>(
            [question](AssistantRepository& repository) { return repository.appendMessage(question); },
            [this, conversation, send, done, failed](AssistantMessage stored) {
                m_messages.push_back(stored);
                notify();
                // Runs after the titling step or directly, with a null error meaning go on. The
                // answer is therefore appended only after its question.
                const auto storeAnswer = [this, conversation, done, failed](std::exception_ptr error) {
                    if (error)
                        return failed(error);
                    AssistantMessage answer;
                    answer.conversationID = conversation->id;
                    answer.role = AssistantMessageRole::assistant;
                    answer.createdAt = now();
                    answer.status = AssistantMessageStatus::generating;
                    onRepository<AssistantMessage>(
                        [answer](AssistantRepository& repository) { return repository.appendMessage(answer); },
                        [this, conversation, done](AssistantMessage stored) {
                            m_messages.push_back(stored);
                            notify();
                            // The titling step may have changed the chat since it was captured, so
                            // the selected one is read again; the captured copy serves only if
                            // nothing is selected.
                            startAnswer(selectedConversation().value_or(*conversation), stored, done);
                        },
                        failed);
                };
                if (conversation->title == QStringLiteral("New chat"))
                    m_answerProgress.titleChatFromFirstMessage(conversation->id, send.text, storeAnswer);
                else
                    storeAnswer(nullptr);
            },
            failed);
    });
}

// Prepares everything the run needs on the main thread, then lets a worker thread do the run and
// send its outcome back to finishAnswer.
void AssistantStore::startAnswer(const AssistantConversation& conversation, const AssistantMessage& answer,
                                 std::function<void()> done)
{
    m_answerProgress.beginActiveAnswer(conversation.id, answer.id);
    // Goes through finishAnswer like any other failure, so the answer is marked failed and the
    // turn is ended. The empty result is fine there because an error comes with it.
    if (!m_answerRun)
        return finishAnswer(answer, std::nullopt,
                            std::make_exception_ptr(LLMQuery::LLMError(
                                localized(QStringLiteral("The assistant cannot answer in this build.")))),
                            false, done);
    applyEngineLabel(answer.id);
    AssistantAgent::Request request;
    request.conversation = conversation;
    request.assistantMessageID = answer.id;
    QPointer<AssistantStore> store(this);
    // Captures a guarded pointer and the id alone, so a partial reply that comes after the store
    // is gone does nothing.
    request.onPartialReply = [store, id = answer.id](const QString& text) {
        if (store)
            store->m_answerProgress.deliverPartialText(text, id);
    };
    // Read here, on the main thread; the worker only uses the copies.
    const std::optional<AssistantToolServices> services =
        m_toolServices ? m_toolServices() : std::optional<AssistantToolServices>(AssistantToolServices());
    std::function<void(std::stop_token)> engineCheck = m_modelConsent.builtInEngineCheck();
    const std::stop_token token = m_generationStop.get_token();
    // Waits for the previous worker to return, so two runs never share m_generationWorker.
    if (m_generationWorker.joinable())
        m_generationWorker.join();
    // Set only after the join: the old worker clears this same flag as its last step and could
    // otherwise reset it for the new run.
    m_workerRunning->store(true);
    m_generationWorker = std::jthread([this, store, run = m_answerRun, request = std::move(request), token, answer,
                                       services, engineCheck = std::move(engineCheck), done,
                                       running = m_workerRunning]() mutable {
        std::optional<AssistantAgentResult> result;
        std::exception_ptr error;
        // Turns true only once the engine check has passed. Missing services are reported after
        // that point, so such a failure still counts with its engine.
        bool engineReady = false;
        try {
            if (engineCheck)
                engineCheck(token);
            engineReady = true;
            if (!services)
                throw AssistantToolError(servicesNotReady());
            request.services = *services;
            result = run(*this, request, token);
        } catch (...) {
            // No exception may leave the thread function, since that would terminate the program.
            // Each one is kept and handed to the main thread instead.
            error = std::current_exception();
        }
        const bool stopped = token.stop_requested();
        // Posted to qApp rather than to the store, because the store may be gone by then; the
        // guarded pointer is tested on the main thread, before any member is used.
        QMetaObject::invokeMethod(
            qApp,
            [store, answer, result = std::move(result), error, stopped, engineReady, done] {
                if (!store || store->m_isBeingDestroyed)
                    return;
                // A turn that failed before its engine was known is counted
                // without one.
                if (!engineReady)
                    store->m_telemetry.forgetEngine();
                store->finishAnswer(answer, result, error, stopped, done);
            },
            Qt::QueuedConnection);
        running->store(false);
    });
}

// Ends the turn in one of three ways: interrupted, failed or complete. A call without an error
// must bring a result, since the result is dereferenced below.
void AssistantStore::finishAnswer(const AssistantMessage& answer, std::optional<AssistantAgentResult> result,
                                  std::exception_ptr error, bool stopped, std::function<void()> done)
{
    // A requested stop wins over the outcome, so a run that still returned its text is marked
    // interrupted all the same.
    if (stopped || (error && isCancellation(error)))
        return m_answerProgress.markActiveAnswerInterrupted(generationStopped(), [this, done] {
            endAnswerWithTelemetry(QStringLiteral("cancelled"), done);
        });
    if (error) {
        if (const auto shortfall = memoryShortfallOf(error))
            m_memoryShortfall = shortfall;
        const CausedFailure failure = chatFailure(error);
        m_error = failure;
        notify();
        return m_answerProgress.markActiveAnswerFailed(
            failure, [this, error, done] { endAnswerWithTelemetry(failureCode(error), done); });
    }
    // The message in the list is taken over the one passed in because it has changed since:
    // applyEngineLabel, for one, set its modelLabel there. Saving the older copy would lose that.
    AssistantMessage finished = answer;
    for (const auto& shown : m_messages)
        if (shown.id == answer.id)
            finished = shown;
    finished.text = result->text;
    finished.status = AssistantMessageStatus::complete;
    finished.errorMessage.reset();
    finished.errorCause.reset();
    // An empty list is stored as no citations at all, so there is only one way to say that an
    // answer has none.
    finished.citations = result->citations.empty()
                             ? std::nullopt
                             : std::optional<std::vector<AssistantRAGCitation>>(result->citations);
    finished.citationValidationVersion = result->citationValidationVersion;
    // The reasoning of this answer's own generation, never another call's.
    finished.reasoning = result->reasoning;
    m_answerProgress.replaceMessage(finished);
    onRepository(
        [finished](AssistantRepository& repository) { repository.updateMessage(finished); },
        [this, done] {
            m_telemetry.recordAnswer(std::nullopt);
            // On success the list is refreshed before the answer ends. After a failed save, below,
            // the answer ends first and the refresh follows.
            m_answerProgress.refreshConversationList([this, done] { m_answerProgress.endAnswer(done); });
        },
        [this, done](std::exception_ptr error) {
            // The answer is whole in memory and stays complete; only the
            // failed save is reported.
            reportFailure(error);
            endAnswerWithTelemetry(failureCode(error), [this, done] { m_answerProgress.refreshConversationList(done); });
        });
}

// Sets two different names for the engine. The label for display follows the user's setting and
// may be the general one, while telemetry and the message get the model's id either way.
void AssistantStore::applyEngineLabel(const QUuid& answerID)
{
    const BuiltinModel model = AssistantModelConsent::chosenModel();
    m_engineLabel = SettingsKeys::showModelNames.read() ? BuiltinModels::displayName(model)
                                                         : localized(QStringLiteral("Local AI"));
    m_telemetry.setEngine(QStringLiteral("builtin"), BuiltinModels::id(model));
    for (auto& message : m_messages)
        if (message.id == answerID)
            message.modelLabel = BuiltinModels::id(model);
    notify();
}

// Records the outcome before the answer is ended. A complete answer that was saved does not come
// through here; finishAnswer records that one itself.
void AssistantStore::endAnswerWithTelemetry(const std::optional<QString>& failureCode, std::function<void()> done)
{
    m_telemetry.recordAnswer(failureCode);
    m_answerProgress.endAnswer(std::move(done));
}

// Asks the running turn to stop and shows it at once where that is possible. The run itself ends
// later, when it notices the token and its outcome comes back.
void AssistantStore::stopGeneration()
{
    QM_EXPECT_MAIN_THREAD();
    // A turn held for the model inventory or its check ends here; the
    // composer keeps it.
    m_modelConsent.cancelInventoryWait();
    if (!m_isGenerating)
        return;
    m_approvals.dropPendingAgentStep();
    m_approvals.cancelAgentApproval();
    m_generationStop.request_stop();
    // A research answer is not marked here. The run reports back first, and startResearchRun then
    // sees the stopped token and ends the turn through failResearchAnswer.
    if (m_researchProgress) {
        m_researchProgress = localized(QStringLiteral("Stopping; keeping saved results…"));
        notify();
        return;
    }
    // Without an active answer there is no message to mark. The request above still holds, because
    // startAnswer takes its token from the same source.
    if (!m_activeConversationID || !m_activeAssistantMessageID)
        return;
    for (auto& message : m_messages) {
        if (message.id != *m_activeAssistantMessageID)
            continue;
        // Marked without waiting for the worker, so the user sees the stop immediately even if the
        // model takes a while to return.
        message.status = AssistantMessageStatus::interrupted;
        message.errorMessage = generationStopped();
        m_activeConversationID.reset();
        m_activeAssistantMessageID.reset();
        notify();
        m_answerProgress.saveMessageCopy(message);
        return;
    }
}

} // namespace qm
