// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStoreFixture.h"

#include "base/CancellationError.h"
#include "llm/MLXError.h"

#include <QCoreApplication>

#include <condition_variable>
#include <mutex>

namespace qm::test {
namespace {

// Sends turns through the chat store with a scripted answer run in place of a model, then checks
// the stored records, the messages in memory and the store's error line against each other. A test
// loads the store, installs its run with setAnswerRun and then sends; the run returns a result,
// throws, or blocks until its stop token fires. The send helper waits for the turn's completion,
// so records can be read straight after it, while the stop test calls performSend itself because
// it must act in the middle of a turn.
class AssistantStoreSend : public AssistantStoreFixture {
protected:
    AssistantStore::PendingSend question(const QString& text)
    {
        AssistantStore::PendingSend send;
        send.text = text;
        return send;
    }
    void send(const AssistantStore::PendingSend& pending)
    {
        await([&](auto done) { store->performSend(pending, done); });
    }
    // Reads the selected chat from disk, not from memory. It needs a selected conversation and at
    // least one stored message, so call it after a send.
    AssistantMessage storedAnswer() { return repository->loadMessages(*store->selectedConversationID()).back(); }
    // Sends "First question" again in place of the failed answer, this time answered.
    void retryAnswered(const QUuid& failedID)
    {
        store->setAnswerRun([](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token) {
            AssistantAgentResult result;
            result.text = QStringLiteral("Second time lucky");
            return result;
        });
        auto retry = question(QStringLiteral("First question"));
        // The failed answer's id is what makes this a retry: the chat keeps its two records and
        // the answer keeps its id, where a plain send would add another question and answer.
        retry.retryAssistantMessageID = failedID;
        send(retry);
    }
};

TEST_F(AssistantStoreSend, AFinishedAnswerIsStoredCompleteWithItsCitationsAndReasoning)
{
    load();
    AssistantRAGCitation citation;
    citation.id = QStringLiteral("c1");
    citation.sourceName = QStringLiteral("Notes");
    store->setAnswerRun([&](AssistantAgentHost& host, const AssistantAgent::Request& request, std::stop_token) {
        // The answer's empty place is expected in the chat before the run starts, under the id the
        // request carries.
        EXPECT_EQ(host.messages().back().id, request.assistantMessageID);
        // The partial text must be replaced, not extended: "Par" followed by the result "Paris
        // [1]" is stored as "Paris [1]".
        request.onPartialReply(QStringLiteral("Par"));
        AssistantAgentResult result;
        result.text = QStringLiteral("Paris [1]");
        result.citations = {citation};
        result.citationValidationVersion = AssistantAgentResult::citationRulesVersion;
        result.reasoning = QStringLiteral("the capital");
        return result;
    });
    // The second line is there for the title check: the chat is named after the first line,
    // without "Thanks".
    send(question(QStringLiteral("What is the capital of France?\nThanks")));

    const auto stored = repository->loadMessages(*store->selectedConversationID());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].role, AssistantMessageRole::user);
    EXPECT_EQ(stored[1].status, AssistantMessageStatus::complete);
    EXPECT_EQ(stored[1].text, "Paris [1]");
    EXPECT_EQ(stored[1].citations, (std::vector<AssistantRAGCitation>{citation}));
    // Written as a number on purpose of the check: a change to citationRulesVersion fails here
    // until this value is changed too.
    EXPECT_EQ(stored[1].citationValidationVersion, 3);
    EXPECT_EQ(stored[1].reasoning, "the capital");
    EXPECT_EQ(store->messages().back(), stored[1]);
    EXPECT_EQ(store->conversations().front().title, "What is the capital of France?");
    EXPECT_FALSE(store->isGenerating());
    EXPECT_EQ(store->errorMessage(), std::nullopt);
}

TEST_F(AssistantStoreSend, StopKeepsThePartialTextAndStoresTheAnswerInterrupted)
{
    load();
    std::mutex mutex;
    std::condition_variable_any streamed;
    store->setAnswerRun([&](AssistantAgentHost&, const AssistantAgent::Request& request, std::stop_token token) {
        // Hands the partial reply to the main thread. The call borrows `request`, which stays
        // alive because the run blocks below until it is stopped, and the test stops it after the
        // partial text has shown.
        QMetaObject::invokeMethod(qApp, [&] { request.onPartialReply(QStringLiteral("half an answer")); });
        std::unique_lock lock(mutex);
        // The predicate is always false and nothing notifies, so the stop token alone ends this
        // wait. That overload exists on condition_variable_any, not on the plain
        // condition_variable.
        streamed.wait(lock, token, [] { return false; });
        throw CancellationError();
        // Never reached, but without it the lambda's return type would be deduced as void.
        return AssistantAgentResult();
    });
    store->setErrorMessage({QStringLiteral("an earlier line"), std::nullopt});
    bool finished = false;
    store->performSend(question(QStringLiteral("Tell me everything")), [&] { finished = true; });
    // Stopping before the partial text arrives would leave nothing to keep, so the test waits for
    // it; the empty check guards back().
    ASSERT_TRUE(pumpUntil([&] { return !store->messages().empty() && store->messages().back().text == "half an answer"; }));
    store->stopGeneration();
    // Checked without pumping in between: the message is already interrupted when stopGeneration
    // returns.
    EXPECT_EQ(store->messages().back().status, AssistantMessageStatus::interrupted);
    ASSERT_TRUE(pumpUntil([&] { return finished; }));

    // Stop's own save of the answer is not waited for.
    ASSERT_TRUE(pumpUntil([&] { return storedAnswer().status == AssistantMessageStatus::interrupted; }));
    const AssistantMessage stored = storedAnswer();
    EXPECT_EQ(stored.status, AssistantMessageStatus::interrupted);
    EXPECT_EQ(stored.text, "half an answer");
    EXPECT_EQ(stored.errorMessage, "Generation stopped.");
    EXPECT_FALSE(store->isGenerating());
    EXPECT_TRUE(store->isReadyForInput());
}

TEST_F(AssistantStoreSend, AFailedAnswerShowsItsErrorAndARetryReusesIt)
{
    load();
    // The return type is spelled out because a body that only throws would deduce void.
    store->setAnswerRun([](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token) -> AssistantAgentResult {
        throw std::runtime_error("engine fell over");
    });
    send(question(QStringLiteral("First question")));
    const AssistantMessage failed = storedAnswer();
    EXPECT_EQ(failed.status, AssistantMessageStatus::failed);
    EXPECT_EQ(failed.errorMessage, "engine fell over");

    retryAnswered(failed.id);
    const auto stored = repository->loadMessages(*store->selectedConversationID());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].id, failed.id);
    EXPECT_EQ(stored[1].status, AssistantMessageStatus::complete);
    // The retry writes over the same record, so the first attempt's error must be cleared along
    // with the status.
    EXPECT_EQ(stored[1].errorMessage, std::nullopt);
    EXPECT_EQ(stored[1].citations, std::nullopt);
}

// The engine's error carries its cause to the stored answer, whatever its
// words; a retry that succeeds leaves no cause behind.
TEST_F(AssistantStoreSend, AFailedAnswerKeepsTheCauseTheEnginesErrorCarried)
{
    load();
    store->setAnswerRun([](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token) -> AssistantAgentResult {
        throw MLXError(QStringLiteral("Gemma 4 E2B is missing"), FailureCause::noModel);
    });
    send(question(QStringLiteral("First question")));
    const AssistantMessage failed = storedAnswer();
    EXPECT_EQ(failed.status, AssistantMessageStatus::failed);
    EXPECT_EQ(failed.errorCause, FailureCause::noModel);
    EXPECT_EQ(store->messages().back().errorCause, FailureCause::noModel);

    retryAnswered(failed.id);
    EXPECT_EQ(storedAnswer().status, AssistantMessageStatus::complete);
    EXPECT_EQ(storedAnswer().errorCause, std::nullopt);
}

TEST_F(AssistantStoreSend, AFailedFinalSaveKeepsTheAnswerCompleteAndShowsTheError)
{
    load();
    store->setAnswerRun([&](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token) {
        // Switched on inside the run, so the writes made before it started go through and the save
        // of the finished answer is refused.
        files->failing = FailingChatFileOperations::Step::write;
        AssistantAgentResult result;
        result.text = QStringLiteral("whole answer");
        return result;
    });
    send(question(QStringLiteral("Save me")));
    files->failing = FailingChatFileOperations::Step::none;
    // The finished answer is looked for in memory, since its save was refused. A save that fails
    // is reported on the error line and does not turn the answer into a failed one.
    EXPECT_EQ(store->messages().back().status, AssistantMessageStatus::complete);
    EXPECT_EQ(store->messages().back().text, "whole answer");
    EXPECT_EQ(store->errorMessage(), "write refused");
    EXPECT_FALSE(store->isGenerating());
}

TEST_F(AssistantStoreSend, StopWithNothingGeneratingChangesNothing)
{
    load();
    // No turn has been sent, so there is no task to cancel and no message to mark.
    store->stopGeneration();
    EXPECT_FALSE(store->isGenerating());
    EXPECT_TRUE(store->isReadyForInput());
}

} // namespace
} // namespace qm::test
