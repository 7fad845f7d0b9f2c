// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStoreFixture.h"

#include "base/CancellationError.h"

#include <QCoreApplication>

namespace qm::test {
namespace {

using AssistantChatApprovals = AssistantStoreFixture;

// An agent turn that asks for one approval and answers what it was told.
AssistantStore::AnswerRun askingRun(AssistantStore& store)
{
    // The returned run refers to the store, so the store has to outlive it. It asks on the store's
    // thread but waits on its own, which leaves the store free to take the user's answer.
    return [&store](AssistantAgentHost& host, const AssistantAgent::Request&, std::stop_token token) {
        OneShot<bool> wait;
        // Blocks until the store's thread has run the lambda, so wait is filled before it is used
        // and the captured references stay valid. Qt deadlocks when such a call targets the
        // caller's own thread, so this must run on another one.
        QMetaObject::invokeMethod(
            &store,
            [&] {
                AssistantToolProposal proposal;
                proposal.kind = AssistantToolKind::agentAction;
                proposal.title = QStringLiteral("Run the tool?");
                wait = host.requestAgentApproval(proposal);
            },
            Qt::BlockingQueuedConnection);
        AssistantAgentResult result;
        // Approving yields true and declining false, which the reply text makes visible to the
        // tests.
        result.text = wait.wait(token) ? QStringLiteral("approved") : QStringLiteral("refused");
        return result;
    };
}

TEST_F(AssistantChatApprovals, TheUsersAnswerResumesTheWaitingAgentStep)
{
    load();
    store->setAnswerRun(askingRun(*store));
    // Both rounds use the same store and run, so the second also shows that the first left nothing
    // pending.
    for (const bool approve : {true, false}) {
        bool finished = false;
        AssistantStore::PendingSend send;
        send.text = QStringLiteral("Do it");
        store->performSend(send, [&] { finished = true; });
        // Pumping is needed for more than the wait: the agent's blocking call can run only while
        // this thread handles events.
        ASSERT_TRUE(pumpUntil([&] { return store->approvals().pendingApproval().has_value(); }));
        EXPECT_FALSE(store->isReadyForInput());
        if (approve)
            store->approvals().approvePendingApproval();
        else
            store->approvals().declinePendingApproval();
        // The proposal goes away with the user's answer, before the agent step has finished.
        EXPECT_EQ(store->approvals().pendingApproval(), std::nullopt);
        ASSERT_TRUE(pumpUntil([&] { return finished; }));
        EXPECT_EQ(store->messages().back().text, approve ? "approved" : "refused");
        // A refusal is an ordinary reply to the agent, so the message ends complete in both
        // rounds.
        EXPECT_EQ(store->messages().back().status, AssistantMessageStatus::complete);
    }
}

TEST_F(AssistantChatApprovals, StopWhileTheAgentWaitsRemovesTheProposalAndInterrupts)
{
    load();
    store->setAnswerRun(askingRun(*store));
    bool finished = false;
    AssistantStore::PendingSend send;
    send.text = QStringLiteral("Do it");
    store->performSend(send, [&] { finished = true; });
    ASSERT_TRUE(pumpUntil([&] { return store->approvals().pendingApproval().has_value(); }));
    store->stopGeneration();
    // Checked without pumping first: stopping has to remove the proposal before it returns.
    EXPECT_EQ(store->approvals().pendingApproval(), std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_EQ(store->messages().back().status, AssistantMessageStatus::interrupted);
    // Stop's own save of the answer is not waited for.
    EXPECT_TRUE(pumpUntil([&] {
        return repository->loadMessages(*store->selectedConversationID()).back().status ==
               AssistantMessageStatus::interrupted;
    }));
    EXPECT_TRUE(store->isReadyForInput());
}

TEST_F(AssistantChatApprovals, AttachmentProposalsWaitForAnIdleChatAndAKnownAttachment)
{
    load();
    // In an idle chat an unknown attachment is ignored without an error.
    store->approvals().proposeSummarizeAttachment(QUuid::createUuid());
    EXPECT_EQ(store->approvals().pendingApproval(), std::nullopt);
    EXPECT_EQ(store->errorMessage(), std::nullopt);

    store->answerProgress().setGenerating(true);
    // This id is unknown too, yet now there is an error, so the check for a running answer comes
    // before the lookup of the attachment.
    store->approvals().proposeTranslateAttachment(QUuid::createUuid(), QStringLiteral("German"));
    EXPECT_EQ(store->approvals().pendingApproval(), std::nullopt);
    EXPECT_EQ(store->errorMessage(), "Finish or stop the current answer first.");
    store->answerProgress().setGenerating(false);

    // Declining with nothing pending, or a proposal of the store's own, only clears.
    store->approvals().declinePendingApproval();
    EXPECT_EQ(store->approvals().pendingApproval(), std::nullopt);
}

} // namespace
} // namespace qm::test
