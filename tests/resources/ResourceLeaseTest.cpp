// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LoadLease.h"
#include "resources/UseLease.h"

#include "support/EventLoop.h"
#include "support/resources/CoordinatorTest.h"

#include <gtest/gtest.h>

#include <latch>

namespace qm::test {
namespace {

using Case = LocalResourceCoordinatorError::Case;

using ResourceLeaseTest = CoordinatorTest;

// MARK: - Load admission

TEST_F(ResourceLeaseTest, ALoadThatCannotFitFailsAtOnceAndEvictsNothing)
{
    // The budget is 12 GiB and these two hold 10. Evicting the idle worker would still leave 8 + 5
    // = 13 GiB, so the load cannot succeed and must not cost the idle worker its place.
    coordinator->registerWorker(worker("idle", 2 * GiB, log.action("idle")), true);
    coordinator->registerWorker(worker("pinned", 8 * GiB, log.action("pinned")), true);
    // Takes the 8 GiB out of what an eviction may free. Without the pin, unloading this worker
    // would make room.
    coordinator->setPinned(true, LocalWorkerID("pinned"));

    const auto error = coordinatorError([&] { coordinator->beginLoad(worker("big", 5 * GiB, log.action("big"))); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorCase(), Case::insufficientBudget);
    // Required is the load's reservation; available is what the budget has left
    // after the reservation was rolled back.
    EXPECT_EQ(error->shortfall().requiredUnifiedBytes, 5 * GiB);
    EXPECT_EQ(error->shortfall().availableUnifiedBytes, 12 * GiB - 10 * GiB);
    // The refused worker asks for no Metal memory, so the whole Metal budget, 80 % of 12 GiB, is
    // reported as available.
    EXPECT_EQ(error->shortfall().requiredMetalBytes, 0u);
    EXPECT_EQ(error->shortfall().availableMetalBytes, 10'307'921'510u);
    EXPECT_EQ(error->userMessage(),
              QStringLiteral("There is not enough available memory for this quality level right now. Close memory-heavy "
                             "apps or choose a smaller local AI in Settings, then retry. Your installed files are "
                             "intact; no download is needed."));

    EXPECT_TRUE(log.unloaded().empty());
    EXPECT_TRUE(snapshotOf("idle").isResident);
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);
    // The refused load leaves its worker known but not loaded, and no reservation behind, so a
    // later attempt starts afresh.
    EXPECT_EQ(snapshotOf("big").phase, LocalWorkerPhase::registered);
}

TEST_F(ResourceLeaseTest, ALoadEvictsIdleWorkersLeastRecentlyUsedFirstUntilItFits)
{
    // Registration order sets the age of the workers, oldest first. Together they fill the budget
    // exactly: 4 + 4 + 1 + 3 = 12 GiB.
    coordinator->registerWorker(worker("older", 4 * GiB, log.action("older")), true);
    coordinator->registerWorker(worker("newer", 4 * GiB, log.action("newer")), true);
    coordinator->registerWorker(worker("newest", GiB, log.action("newest")), true);
    coordinator->registerWorker(worker("inUse", 3 * GiB, log.action("inUse")), true);
    // An active use keeps its worker from being evicted. The lease must stay in scope until the
    // checks are done, as dropping it would end the use.
    auto use = coordinator->acquireUse(LocalWorkerID("inUse"), Workload::fileSpeech);

    auto incoming = worker("incoming", GiB, log.action("incoming"));
    // With the 6 GiB peak, evicting "older" leaves 8 + 6 = 14 GiB, still too much; evicting
    // "newer" as well gives 4 + 6 = 10, and "newest" may stay. Reserving just the 1 GiB footprint
    // would have stopped after the first eviction.
    incoming.footprint.loadPeakBytes = 6 * GiB; // the peak decides the reservation
    auto lease = coordinator->beginLoad(incoming);

    ASSERT_TRUE(lease);
    EXPECT_EQ(log.unloaded(), (std::vector<QString>{"older", "newer"}));
    EXPECT_TRUE(snapshotOf("newest").isResident);
    EXPECT_TRUE(snapshotOf("inUse").isResident);
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 6 * GiB);
    EXPECT_EQ(snapshotOf("incoming").phase, LocalWorkerPhase::reserving);

    // Committing turns the reservation into residency. Until then the worker shows as reserving
    // and its memory counts under reservedLoadBytes, so the same bytes are not counted twice
    // afterwards.
    coordinator->commitLoad(*lease);
    const auto committed = snapshotOf("incoming");
    EXPECT_TRUE(committed.isResident);
    EXPECT_EQ(committed.phase, LocalWorkerPhase::ready);
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);
    EXPECT_EQ(lease->state(), LoadLease::State::committed);
}

TEST_F(ResourceLeaseTest, LoadAdmissionRefusesWhatItCannotLoad)
{
    coordinator->registerWorker(worker("resident", GiB), true);
    // A worker that is already loaded is no error: the null lease tells the caller that there is
    // nothing to load or commit.
    EXPECT_EQ(coordinator->beginLoad(worker("resident", GiB)), nullptr);
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);

    // Held in a variable because a dropped lease gives its reservation back, and the second
    // request would then find no load in progress.
    auto first = coordinator->beginLoad(worker("twice", GiB));
    ASSERT_TRUE(first);
    EXPECT_EQ(coordinatorError([&] { coordinator->beginLoad(worker("twice", GiB)); }),
              LocalResourceCoordinatorError::workerAlreadyLoading(LocalWorkerID("twice")));
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, GiB); // the first reservation stands

    // Processes the application does not run itself cannot be loaded by it, whatever room the
    // budget has.
    for (auto ownership : {LocalWorkerOwnership::externalProcess, LocalWorkerOwnership::system}) {
        const QString id = rawValue(ownership);
        EXPECT_EQ(coordinatorError([&] {
                      coordinator->beginLoad(worker(id, GiB, {}, LocalWorkerRetention::evictable, ownership));
                  }),
                  LocalResourceCoordinatorError::externalWorkerCannotBeLoaded(LocalWorkerID(id)));
    }
}

TEST_F(ResourceLeaseTest, ADroppedOrCancelledLoadLeaseGivesItsReservationBack)
{
    auto dropped = coordinator->beginLoad(worker("dropped", 2 * GiB));
    ASSERT_TRUE(dropped);
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 2 * GiB);
    // Dropping the last reference cancels the pending load, and the reservation is gone by the
    // time reset() returns; the next line reads the totals without waiting.
    dropped.reset();
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);
    EXPECT_EQ(snapshotOf("dropped").phase, LocalWorkerPhase::registered);

    auto cancelled = coordinator->beginLoad(worker("cancelled", GiB));
    // cancel() hands back a future if there was something to cancel, or nothing once the load is
    // committed.
    auto task = cancelled->cancel();
    ASSERT_TRUE(task.has_value());
    EXPECT_EQ(task->wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_TRUE(cancelled->cancel().has_value()); // repeated: the same completed task
    // Cancelling is final: a late commit must not make the worker resident on a reservation that
    // was already returned.
    EXPECT_EQ(coordinatorError([&] { coordinator->commitLoad(*cancelled); }),
              LocalResourceCoordinatorError::invalidLoadLease(LocalWorkerID("cancelled")));
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);

    // A committed lease can no longer be cancelled.
    auto committed = coordinator->beginLoad(worker("committed", GiB));
    coordinator->commitLoad(*committed);
    EXPECT_FALSE(committed->cancel().has_value());
    // Dropping a committed lease must leave the worker loaded. The lease stands for the loading
    // alone, not for the time the worker stays in memory.
    committed.reset();
    EXPECT_TRUE(snapshotOf("committed").isResident);
}

TEST_F(ResourceLeaseTest, ACommitAfterTheWorkerWasMarkedUnloadedIsRefused)
{
    auto lease = coordinator->beginLoad(worker("w", GiB));
    // Ends the load while its lease is still pending. The commit that follows holds an outdated
    // lease, and accepting it would bring back a worker already reported as gone.
    coordinator->markUnloaded(LocalWorkerID("w"));
    EXPECT_EQ(coordinatorError([&] { coordinator->commitLoad(*lease); }),
              LocalResourceCoordinatorError::invalidLoadLease(LocalWorkerID("w")));
    EXPECT_FALSE(snapshotOf("w").isResident);
}

TEST_F(ResourceLeaseTest, ACommitMeasuringMoreThanReservedEvictsForTheExtraOrFails)
{
    coordinator->registerWorker(worker("idle", 4 * GiB, log.action("idle")), true);
    auto lease = coordinator->beginLoad(worker("growing", 4 * GiB));
    // Measured use replaces the estimate. Beside the idle 4 GiB the new 10 GiB would make 14 of
    // 12, so the idle worker has to go; the growing one is then alone with 10 GiB.
    LocalResourceFootprint measured;
    measured.residentBytes = 6 * GiB; // 10 GiB in all: 6 GiB more than reserved, too much beside "idle"
    measured.childProcessBytes = 4 * GiB;
    coordinator->commitLoad(*lease, measured);
    EXPECT_EQ(log.unloaded(), std::vector<QString>{"idle"});
    EXPECT_EQ(snapshotOf("growing").footprint, measured);

    // This reservation fits, 10 + 1 = 11 GiB, so the failure comes from the commit. The error asks
    // for the 19 GiB beyond the one already reserved, not for the full 20.
    auto hopeless = coordinator->beginLoad(worker("hopeless", GiB));
    LocalResourceFootprint tooBig;
    tooBig.residentBytes = 20 * GiB;
    const auto error = coordinatorError([&] { coordinator->commitLoad(*hopeless, tooBig); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), Case::insufficientBudget);
    EXPECT_EQ(error->shortfall().requiredUnifiedBytes, 19 * GiB);
    EXPECT_EQ(hopeless->state(), LoadLease::State::pending); // the caller cancels it
}

// MARK: - Use leases

TEST_F(ResourceLeaseTest, AUseLeaseIsReleasedOnceWhetherReleasedTwiceOrDropped)
{
    // Both ways of giving a lease back must have the same effect, so they run through the same
    // checks.
    struct Way {
        const char* name;
        std::function<void(std::shared_ptr<UseLease>&)> handBack;
    };
    const std::vector<Way> ways = {
        {"released twice", [](std::shared_ptr<UseLease>& lease) {
             // The second call must give back a completed future without releasing the permit
             // again.
             auto first = lease->release();
             auto second = lease->release();
             EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::ready);
             EXPECT_EQ(second.wait_for(std::chrono::seconds(0)), std::future_status::ready);
         }},
        {"dropped", [](std::shared_ptr<UseLease>& lease) { lease.reset(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        coordinator->registerWorker(worker("w", GiB), true);
        auto lease = coordinator->acquireUse(LocalWorkerID("w"), Workload::voice);
        EXPECT_EQ(snapshotOf("w").phase, LocalWorkerPhase::working);
        // Two requests queue up behind the lease. A permit handed back twice could let both in,
        // which one waiting request would not reveal.
        auto next = std::make_unique<Pending<test::PermitPtr>>(
            [this](std::stop_token token) { return compute->acquire(Workload::backgroundIndex, token); });
        // Waits until the first request is in the queue before the second starts, which fixes
        // their order.
        ASSERT_TRUE(QM_PUMP_UNTIL(compute->queueStatus().waiting.size() == 1));
        auto other = std::make_unique<Pending<test::PermitPtr>>(
            [this](std::stop_token token) { return compute->acquire(Workload::backgroundIndex, token); });
        ASSERT_TRUE(QM_PUMP_UNTIL(compute->queueStatus().waiting.size() == 2));

        // Read before the hand-back, so that the difference afterwards shows how many times the
        // end of use was stamped.
        const std::uint64_t stampBefore = snapshotOf("w").lastUsed;
        way.handBack(lease);
        auto granted = next->wait();
        EXPECT_EQ(compute->queueStatus().grantsIssued, 1u); // one hand-back, one grant
        EXPECT_FALSE(other->isDone());
        const auto after = snapshotOf("w");
        EXPECT_EQ(after.activeUseCount, 0);
        EXPECT_EQ(after.lastUsed, stampBefore + 1); // the end of use stamps once
        // Passes the permit on to the second request, which then gives it back, so neither is left
        // waiting when the coordinators are replaced.
        granted->release();
        other->wait()->release();
        // Fresh coordinators reset the grant count and the queue, since the checks expect exactly
        // one grant in each pass.
        compute = LocalComputeCoordinator::create();
        coordinator = LocalResourceCoordinator::create(compute, sixteenGiBMachine());
    }
}

TEST_F(ResourceLeaseTest, AUseWaitingForThePermitShowsAndCanBeCancelledWithoutATrace)
{
    coordinator->registerWorker(worker("w", GiB, log.action("w")), true);
    auto working = coordinator->acquireUse(LocalWorkerID("w"), Workload::fileSpeech);
    // The first use holds the compute permit, so this request blocks until its token is stopped.
    Pending<std::shared_ptr<UseLease>> waiting(
        [this](std::stop_token token) { return coordinator->acquireUse(LocalWorkerID("w"), Workload::interactiveSpeech, token); });
    // A waiting use is counted as soon as it queues, before it has the permit. This is what
    // protects its worker from eviction.
    ASSERT_TRUE(QM_PUMP_UNTIL(snapshotOf("w").activeUseCount == 2));
    EXPECT_EQ(snapshotOf("w").phase, LocalWorkerPhase::working);

    // A worker with a waiting use is not evicted either.
    EXPECT_TRUE(coordinator->updateEnvironment(sixteenGiBMachine(LocalResourcePressure::critical)).empty());

    waiting.cancel();
    // Cancellation reaches the caller as an exception, and the waiting use must be gone from both
    // the worker's count and the compute queue. The use already running is untouched.
    EXPECT_THROW(waiting.wait(), CancellationError);
    EXPECT_EQ(snapshotOf("w").activeUseCount, 1);
    EXPECT_TRUE(compute->queueStatus().waiting.empty());
}

TEST_F(ResourceLeaseTest, AUseRequestNeedsAResidentWorkerThatIsNotUnloading)
{
    EXPECT_EQ(coordinatorError([&] { coordinator->acquireUse(LocalWorkerID("nobody"), Workload::voice); }),
              LocalResourceCoordinatorError::unknownWorker(LocalWorkerID("nobody")));
    coordinator->registerWorker(worker("cold", GiB), false);
    EXPECT_EQ(coordinatorError([&] { coordinator->acquireUse(LocalWorkerID("cold"), Workload::voice); }),
              LocalResourceCoordinatorError::workerNotResident(LocalWorkerID("cold")));

    // The two latches hold the unload halfway: one reports that it has begun, the other keeps it
    // from ending until the checks in between are done.
    std::latch unloadStarted(1);
    std::latch finishUnload(1);
    coordinator->registerWorker(worker("leaving", GiB,
                                       [&] {
                                           unloadStarted.count_down();
                                           finishUnload.wait();
                                           return true;
                                       }),
                                true);
    // Runs apart from the test's own flow, because the call does not return before the unload
    // action does. At critical pressure the idle worker is unloaded although its 1 GiB is within
    // the budget.
    Pending<std::vector<LocalWorkerID>> update([this](std::stop_token) {
        return coordinator->updateEnvironment(sixteenGiBMachine(LocalResourcePressure::critical));
    });
    unloadStarted.wait();
    EXPECT_EQ(snapshotOf("leaving").phase, LocalWorkerPhase::unloading);
    // While its unload runs, a worker already counts as not resident. Granting a use now would
    // leave the caller with a worker about to vanish.
    EXPECT_EQ(coordinatorError([&] { coordinator->acquireUse(LocalWorkerID("leaving"), Workload::voice); }),
              LocalResourceCoordinatorError::workerNotResident(LocalWorkerID("leaving")));
    finishUnload.count_down();
    EXPECT_EQ(update.wait(), std::vector<LocalWorkerID>{LocalWorkerID("leaving")});
    EXPECT_EQ(snapshotOf("leaving").phase, LocalWorkerPhase::registered);
}

TEST_F(ResourceLeaseTest, ALoadWaitsBehindAGateHeldByAnEviction)
{
    std::latch unloadStarted(1);
    std::latch finishUnload(1);
    // With 11 GiB resident, a 4 GiB load must evict this worker first, and its blocked unload
    // keeps the first load inside the budget gate.
    coordinator->registerWorker(worker("slow", 11 * GiB,
                                       [&] {
                                           unloadStarted.count_down();
                                           finishUnload.wait();
                                           return true;
                                       }),
                                true);
    Pending<std::shared_ptr<LoadLease>> first(
        [this](std::stop_token token) { return coordinator->beginLoad(worker("first", 4 * GiB), token); });
    unloadStarted.wait();
    Pending<std::shared_ptr<LoadLease>> second(
        [this](std::stop_token token) { return coordinator->beginLoad(worker("second", 4 * GiB), token); });
    // Makes sure that the second load is waiting at the gate, so the cancellation hits the wait
    // and not a request that has yet to start.
    ASSERT_TRUE(QM_PUMP_UNTIL(coordinator->budgetGate().waiterCount() == 1));
    second.cancel();
    EXPECT_THROW(second.wait(), CancellationError);
    finishUnload.count_down();
    EXPECT_TRUE(first.wait());
    // Both loads would have fitted once the slow worker was gone, 4 + 4 = 8 GiB. A total of 4
    // therefore shows that the cancelled one reserved nothing.
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 4 * GiB); // nothing left by the cancelled load
}

} // namespace
} // namespace qm::test
