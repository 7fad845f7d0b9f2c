// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalComputeCoordinator.h"

#include "support/resources/ResourceTestSupport.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace qm {
namespace {

using test::Pending;
using test::PermitPtr;
using Workload = LocalComputeCoordinator::Workload;

// Queues a request and waits until it stands in the queue, so arrival order is exact.
std::unique_ptr<Pending<PermitPtr>> enqueue(LocalComputeCoordinator& coordinator, Workload workload)
{
    // Read before the request starts, so that one more entry means this request is in line. The
    // caller must already hold the permit: an idle coordinator grants at once, the queue would not
    // grow, and the wait below would fail.
    const std::size_t before = coordinator.queueStatus().waiting.size();
    auto pending = std::make_unique<Pending<PermitPtr>>(
        [&coordinator, workload](std::stop_token token) { return coordinator.acquire(workload, token); });
    EXPECT_TRUE(QM_PUMP_UNTIL(coordinator.queueStatus().waiting.size() == before + 1));
    return pending;
}

// Queues all arrivals behind a held permit, then releases step by step and notes which request
// gets it each time.
TEST(LocalComputeCoordinator, GrantsWaitersByWorkloadPriorityOldestFirstOnATie)
{
    struct Case {
        const char* name;
        std::vector<Workload> arrivals;
        std::vector<std::size_t> expectedGrantOrder; // indices into arrivals
    };
    // In the first case the priorities are 450, 550 and 500, so voice (index 1) goes first,
    // speakers (2) next and documents (0) last. In the last case documents, at index 3, likewise
    // falls behind 4 and 5.
    const std::vector<Case> cases = {
        {"documents ranks below voice and speakers", {Workload::documents, Workload::voice, Workload::speakers}, {1, 2, 0}},
        {"equal priority is first in, first out", {Workload::fileSpeech, Workload::fileSpeech}, {0, 1}},
        {"interactive speech passes earlier background work",
         {Workload::backgroundIndex, Workload::modelPreparation, Workload::interactiveSpeech}, {2, 1, 0}},
        {"every workload in declaration order",
         {Workload::interactiveSpeech, Workload::fileSpeech, Workload::assistant, Workload::documents, Workload::voice,
          Workload::speakers, Workload::translation, Workload::modelPreparation, Workload::backgroundIndex},
         {0, 1, 2, 4, 5, 3, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto coordinator = LocalComputeCoordinator::create();
        // Granted at once, since nothing else is active. It keeps every arrival waiting until the
        // whole queue stands.
        PermitPtr holder = coordinator->acquire(Workload::translation);
        std::vector<std::unique_ptr<Pending<PermitPtr>>> requests;
        for (Workload workload : c.arrivals)
            requests.push_back(enqueue(*coordinator, workload));

        std::vector<std::size_t> grantOrder;
        // Names the permit in force; releasing it lets the next request through.
        PermitPtr current = holder;
        for (std::size_t step = 0; step < requests.size(); ++step) {
            current->release();
            // Exactly one request holds the permit after each release.
            const auto granted = [&] {
                // Finished requests stay in the vector, so the count adds up: after release number
                // step + 1 it must be exactly step + 1.
                return std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r->isDone(); });
            };
            ASSERT_TRUE(QM_PUMP_UNTIL(granted() == static_cast<std::ptrdiff_t>(step + 1)));
            const auto active = coordinator->queueStatus().active;
            ASSERT_TRUE(active.has_value());
            for (std::size_t i = 0; i < requests.size(); ++i) {
                // The finished request that is not yet in grantOrder is the one granted in this
                // step.
                if (requests[i]->isDone() && std::find(grantOrder.begin(), grantOrder.end(), i) == grantOrder.end()) {
                    grantOrder.push_back(i);
                    // The permit must be kept in current, because dropping it unreleased would
                    // hand it back and start the next grant early.
                    current = requests[i]->wait();
                    EXPECT_EQ(current->id(), active->id);
                }
            }
        }
        EXPECT_EQ(grantOrder, c.expectedGrantOrder);
        current->release();
        EXPECT_FALSE(coordinator->queueStatus().active.has_value());
    }
}

TEST(LocalComputeCoordinator, AnIdleCoordinatorGrantsAtOnceWithoutCountingAGrant)
{
    auto coordinator = LocalComputeCoordinator::create();
    PermitPtr permit = coordinator->acquire(Workload::translation);
    auto status = coordinator->queueStatus();
    ASSERT_TRUE(status.active.has_value());
    EXPECT_EQ(status.active->id, permit->id());
    EXPECT_EQ(status.active->workload, Workload::translation);
    // Sequence numbers start at 1 and are given to requests granted at once as well.
    EXPECT_EQ(status.active->sequence, 1u);
    // The counter covers handovers to waiting requests, so an immediate grant leaves it at 0.
    EXPECT_EQ(status.grantsIssued, 0u);

    permit->release();
    EXPECT_FALSE(coordinator->queueStatus().active.has_value());
    PermitPtr next = coordinator->acquire(Workload::backgroundIndex);
    EXPECT_EQ(coordinator->queueStatus().active->id, next->id());
}

TEST(LocalComputeCoordinator, AWaiterPassedOverSixTimesGoesFirst)
{
    auto coordinator = LocalComputeCoordinator::create();
    PermitPtr current = coordinator->acquire(Workload::interactiveSpeech);
    auto background = enqueue(*coordinator, Workload::backgroundIndex);

    // Each round queues a fresh urgent request before the release, so the coordinator has to
    // choose between priority 900 and the waiting 100.
    for (std::uint64_t grant = 1; grant <= 6; ++grant) {
        auto urgent = enqueue(*coordinator, Workload::interactiveSpeech);
        current->release();
        current = urgent->wait(); // the higher priority still wins
        const auto status = coordinator->queueStatus();
        ASSERT_EQ(status.waiting.size(), 1u);
        EXPECT_EQ(status.waiting[0].workload, Workload::backgroundIndex);
        EXPECT_EQ(status.waiting[0].priorityBypasses, grant);
        // Protection starts with the sixth bypass: it is false after grants 1 to 5 and true after
        // grant 6. The sixth urgent request therefore still wins, and the seventh, queued below,
        // loses.
        EXPECT_EQ(status.waiting[0].isStarvationProtected, grant >= 6);
    }

    auto lateUrgent = enqueue(*coordinator, Workload::interactiveSpeech);
    current->release();
    PermitPtr granted = background->wait();
    EXPECT_EQ(coordinator->queueStatus().active->workload, Workload::backgroundIndex);
    // The background request holds the permit now, so the urgent one cannot have been granted yet.
    EXPECT_FALSE(lateUrgent->isDone());
    granted->release();
    lateUrgent->wait()->release();
}

TEST(LocalComputeCoordinator, ProtectedWaitersAreServedOldestFirstWhateverTheirWorkload)
{
    auto coordinator = LocalComputeCoordinator::create();
    PermitPtr current = coordinator->acquire(Workload::interactiveSpeech);
    auto olderLow = enqueue(*coordinator, Workload::backgroundIndex);
    // Translation has priority 400 against 100 for the older request, so by priority alone it
    // would be served first.
    auto newerHigh = enqueue(*coordinator, Workload::translation);
    // Six urgent grants pass over both waiters and make both of them protected. From then on
    // arrival decides, not priority.
    for (int grant = 0; grant < 6; ++grant) {
        auto urgent = enqueue(*coordinator, Workload::interactiveSpeech);
        current->release();
        current = urgent->wait();
    }
    const auto status = coordinator->queueStatus();
    ASSERT_EQ(status.waiting.size(), 2u);
    EXPECT_TRUE(status.waiting[0].isStarvationProtected);
    EXPECT_TRUE(status.waiting[1].isStarvationProtected);

    current->release();
    PermitPtr first = olderLow->wait();
    EXPECT_FALSE(newerHigh->isDone());
    first->release();
    newerHigh->wait()->release();
}

TEST(LocalComputeCoordinator, ACancelledWaiterLeavesTheQueueWithoutAGrant)
{
    auto coordinator = LocalComputeCoordinator::create();
    PermitPtr holder = coordinator->acquire(Workload::fileSpeech);
    auto waiter = enqueue(*coordinator, Workload::interactiveSpeech);

    // The permit is still held, so the waiter is cancelled in the queue and not after a grant.
    waiter->cancel();
    // Once wait() has thrown, the request has ended, and the queue can be checked without pumping.
    EXPECT_THROW(waiter->wait(), CancellationError);
    auto status = coordinator->queueStatus();
    EXPECT_TRUE(status.waiting.empty());
    ASSERT_TRUE(status.active.has_value());
    EXPECT_EQ(status.active->id, holder->id());

    holder->release();
    status = coordinator->queueStatus();
    EXPECT_FALSE(status.active.has_value());
    // The release found nobody waiting, so nothing was handed over, and the cancelled request was
    // not counted either.
    EXPECT_EQ(status.grantsIssued, 0u);
}

TEST(LocalComputeCoordinator, ARequestCancelledBeforeItAsksTakesNoSequenceNumber)
{
    auto coordinator = LocalComputeCoordinator::create();
    std::stop_source stop;
    stop.request_stop();
    // The coordinator is idle and would grant at once, so the exception can come just from the
    // token that was stopped beforehand.
    EXPECT_THROW(coordinator->acquire(Workload::assistant, stop.get_token()), CancellationError);
    PermitPtr permit = coordinator->acquire(Workload::assistant);
    // Had the cancelled request taken number 1, this one would have 2.
    EXPECT_EQ(coordinator->queueStatus().active->sequence, 1u);
}

TEST(LocalComputeCoordinator, APermitIsHandedBackOnceWhetherReleasedTwiceOrDropped)
{
    struct Case {
        const char* name;
        // Takes a reference so that a case can reset the test's own pointer. A copy would keep the
        // permit alive, and nothing would be dropped.
        std::function<void(PermitPtr&)> handBack;
    };
    const std::vector<Case> cases = {
        {"released twice", [](PermitPtr& p) {
             auto first = p->release();
             auto second = p->release();
             // A zero wait does not block: the first release has to be complete when it returns.
             // The second just has to give back a usable future.
             EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::ready);
             EXPECT_TRUE(second.valid());
         }},
        {"dropped unreleased", [](PermitPtr& p) { p.reset(); }},
        {"released, then dropped", [](PermitPtr& p) {
             p->release();
             p.reset();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto coordinator = LocalComputeCoordinator::create();
        PermitPtr holder = coordinator->acquire(Workload::voice);
        auto first = enqueue(*coordinator, Workload::voice);
        // The second waiter shows a double handover: if the permit counted as returned twice, this
        // request would be granted too and grantsIssued would be 2.
        auto second = enqueue(*coordinator, Workload::voice);

        c.handBack(holder);
        PermitPtr granted = first->wait();
        const auto status = coordinator->queueStatus();
        EXPECT_EQ(status.grantsIssued, 1u);
        EXPECT_EQ(status.active->id, granted->id());
        EXPECT_EQ(status.waiting.size(), 1u);
        EXPECT_FALSE(second->isDone());
        granted->release();
        second->wait()->release();
    }
}

TEST(LocalComputeCoordinator, StatusListsWaitersInArrivalOrderAndIsPublished)
{
    auto coordinator = LocalComputeCoordinator::create();
    auto observer = coordinator->observeQueueStatus();
    // A new observer finds the current status at once, before anything has changed.
    auto initial = observer->tryReceive();
    ASSERT_TRUE(initial.has_value());
    EXPECT_FALSE(initial->active.has_value());

    PermitPtr holder = coordinator->acquire(Workload::translation);
    auto low = enqueue(*coordinator, Workload::backgroundIndex);
    auto high = enqueue(*coordinator, Workload::interactiveSpeech);
    // Waiters are listed by arrival, not by who is served next: the background request comes first
    // here although the urgent one will be granted before it.
    const auto status = coordinator->queueStatus();
    ASSERT_EQ(status.waiting.size(), 2u);
    EXPECT_EQ(status.waiting[0].workload, Workload::backgroundIndex);
    EXPECT_EQ(status.waiting[1].workload, Workload::interactiveSpeech);
    EXPECT_LT(status.waiting[0].sequence, status.waiting[1].sequence);
    // The status has changed three times since the last receive, by one grant and two arrivals,
    // yet a single receive gives the latest state and not the oldest.
    EXPECT_EQ(observer->tryReceive(), status); // the newest published status

    observer->close();
    holder->release();
    // The order matters: the urgent request gets the permit first, so waiting for the low one
    // before releasing it would block for good.
    high->wait()->release();
    low->wait()->release();
}

TEST(LocalComputeCoordinator, WorkloadsKeepTheirRawValuesAndPriorities)
{
    const std::vector<std::pair<Workload, int>> priorities = {
        {Workload::interactiveSpeech, 900}, {Workload::fileSpeech, 700}, {Workload::assistant, 600},
        {Workload::documents, 450}, {Workload::voice, 550}, {Workload::speakers, 500},
        {Workload::translation, 400}, {Workload::modelPreparation, 200}, {Workload::backgroundIndex, 100},
    };
    for (const auto& [workload, priority] : priorities) {
        EXPECT_EQ(LocalComputeCoordinator::priority(workload), priority);
        // Turning a workload into its raw value and back must give the same workload, for all nine
        // of them.
        EXPECT_EQ(LocalComputeCoordinator::workloadFromRawValue(LocalComputeCoordinator::rawValue(workload)), workload);
    }
    EXPECT_EQ(LocalComputeCoordinator::rawValue(Workload::modelPreparation), QStringLiteral("modelPreparation"));
    // The lookup is case-sensitive, and an unknown name gives no workload instead of a default.
    EXPECT_FALSE(LocalComputeCoordinator::workloadFromRawValue(u"ModelPreparation").has_value());
}

} // namespace
} // namespace qm
