// SPDX-License-Identifier: GPL-3.0-or-later
// A store that goes while its turn's worker waits for the main thread ends
// the turn instead of waiting for it forever.
#include "AssistantStoreFixture.h"

#include "base/MainThreadWait.h"

#include <atomic>

namespace qm::test {
namespace {

class AssistantStoreQuit : public AssistantStoreFixture {
protected:
    std::atomic<int> hops = 0;

    // Starts a turn whose worker keeps handing `hop` to the main thread until
    // it is stopped, and returns once it has made a few.
    void startLoopingTurn(std::function<void(AssistantAgentHost&, const AssistantAgent::Request&)> hop)
    {
        load();
        store->setAnswerRun([this, hop](AssistantAgentHost& host, const AssistantAgent::Request& request,
                                        std::stop_token token) {
            while (!token.stop_requested()) {
                ++hops;
                hop(host, request);
            }
            return AssistantAgentResult();
        });
        AssistantStore::PendingSend pending;
        pending.text = u"Keep going"_qs;
        store->performSend(pending);
        // From here the main thread serves nothing, so the worker is held in
        // its next hand-off (or enters it at once) while the test goes on.
        ASSERT_TRUE(QM_PUMP_UNTIL(hops.load() > 2));
    }
};

TEST_F(AssistantStoreQuit, AStoreDestroyedWhileTheTurnShowsAToolMessageDoesNotHang)
{
    startLoopingTurn([](AssistantAgentHost& host, const AssistantAgent::Request& request) {
        AssistantMessage tool;
        tool.conversationID = request.conversation.id;
        tool.role = AssistantMessageRole::tool;
        tool.text = u"tool result"_qs;
        tool.status = AssistantMessageStatus::complete;
        host.appendAgentToolMessage(tool);
    });
    store.reset();
    SUCCEED();
}

TEST_F(AssistantStoreQuit, AStoreDestroyedWhileTheTurnWaitsForAGenerationHopDoesNotHang)
{
    startLoopingTurn([](AssistantAgentHost&, const AssistantAgent::Request&) { runOnMainThreadAndWait([] {}); });
    store.reset();
    SUCCEED();
}

TEST_F(AssistantStoreQuit, StoppingForQuitEndsTheTurnAndLeavesTheStoreIdle)
{
    startLoopingTurn([](AssistantAgentHost&, const AssistantAgent::Request&) { runOnMainThreadAndWait([] {}); });
    store->stopForQuit();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isGenerating()));
    EXPECT_EQ(store->messages().back().status, AssistantMessageStatus::interrupted);
}

} // namespace
} // namespace qm::test
