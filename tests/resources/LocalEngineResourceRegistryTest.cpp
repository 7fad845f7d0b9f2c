// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalEngineResourceRegistry.h"

#include "support/resources/ResourceTestSupport.h"
#include "resources/LoadLease.h"
#include "resources/LocalWorkerLoadTransaction.h"
#include "resources/UseLease.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::coordinatorError;
using test::findWorker;
using test::GiB;
using test::Pending;
using test::sixteenGiBMachine;
using test::worker;
using Workload = LocalComputeCoordinator::Workload;
using TransactionPtr = std::shared_ptr<LocalWorkerLoadTransaction>;

// Runs engine loads through the registry against a real coordinator and a real compute queue, so
// that memory reservation and the compute permit are checked together. registerWorker reserves
// memory first and then queues for the permit; the transaction it returns keeps both until it is
// committed, aborted or dropped. A null return means there is nothing to load, because the worker
// is already resident or was merely recorded as such. The tests read the outcome back from the
// coordinator's totals and snapshots and from the queue's status.
class LocalEngineResourceRegistryTest : public ::testing::Test {
protected:
    // The order of these members matters: the coordinator is built from compute, and the registry
    // from both.
    std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
    std::shared_ptr<LocalResourceCoordinator> coordinator =
        LocalResourceCoordinator::create(compute, sixteenGiBMachine());
    LocalEngineResourceRegistry registry{coordinator, compute};

    // Returns a copy because findWorker points into the local snapshot, which is gone once this
    // returns. An unknown id gives a default snapshot instead of a failure.
    LocalWorkerSnapshot snapshotOf(const QString& id) const
    {
        const auto snapshot = coordinator->currentSnapshot();
        const auto* w = findWorker(snapshot, id);
        return w ? *w : LocalWorkerSnapshot{};
    }
    // Looks at the active holder alone; loads that are still queued do not count.
    bool permitIsFree() const { return !compute->queueStatus().active.has_value(); }
};

TEST_F(LocalEngineResourceRegistryTest, ALoadHoldsItsReservationAndThePermitUntilItCommits)
{
    auto transaction = registry.registerWorker(worker("speech.universal", 2 * GiB));
    ASSERT_TRUE(transaction);
    EXPECT_EQ(compute->queueStatus().active->workload, Workload::modelPreparation);
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 2 * GiB);

    transaction->commit();
    EXPECT_TRUE(permitIsFree());
    EXPECT_TRUE(snapshotOf("speech.universal").isResident);
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);

    transaction->abort(); // after the commit: nothing happens
    EXPECT_TRUE(snapshotOf("speech.universal").isResident);

    // Resident now: nothing to load, no reservation, no permit.
    EXPECT_EQ(registry.registerWorker(worker("speech.universal", 2 * GiB)), nullptr);
    EXPECT_TRUE(permitIsFree());
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);
}

TEST_F(LocalEngineResourceRegistryTest, AnAbortedOrAbandonedLoadGivesBackItsReservationAndThePermit)
{
    struct Ending {
        const char* name;
        // Taken by reference so that the "dropped" case can reset the test's own pointer. With a
        // copy, the caller's pointer would keep the transaction alive and its reservation held.
        std::function<void(TransactionPtr&)> end;
    };
    const std::vector<Ending> endings = {
        {"aborted", [](TransactionPtr& t) { t->abort(); }},
        {"aborted twice", [](TransactionPtr& t) { t->abort(); t->abort(); }},
        {"dropped while pending", [](TransactionPtr& t) { t.reset(); }},
        {"aborted, then committed", [](TransactionPtr& t) { t->abort(); t->commit(); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        auto transaction = registry.registerWorker(worker("voice.instant", GiB));
        // The same id is loaded on each pass, so this also proves that the ending before it left
        // the worker loadable: a resident worker would give null here.
        ASSERT_TRUE(transaction);
        ending.end(transaction);
        EXPECT_TRUE(permitIsFree());
        EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);
        const auto w = snapshotOf("voice.instant");
        EXPECT_FALSE(w.isResident);
        // The worker itself stays known to the coordinator after a load that came to nothing; its
        // reservation alone is undone.
        EXPECT_EQ(w.phase, LocalWorkerPhase::registered);
    }
}

TEST_F(LocalEngineResourceRegistryTest, ALoadReservesAtOnceThenWaitsForThePermit)
{
    // Occupies the permit, so that the load below has to queue.
    auto longWork = compute->acquire(Workload::fileSpeech);
    Pending<TransactionPtr> load([this](std::stop_token token) {
        return registry.registerWorker(worker("speakers.offline", 3 * GiB), false, token);
    });
    // Once the load shows up as a waiter it has got as far as the permit. The 3 GiB seen reserved
    // at that moment were therefore taken before the wait, not after it.
    ASSERT_TRUE(QM_PUMP_UNTIL(compute->queueStatus().waiting.size() == 1));
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 3 * GiB); // counts against the budget meanwhile
    EXPECT_TRUE(coordinator->currentSnapshot().budget.unifiedMemoryBytes > 0);

    // Has to come before load.wait(), since the load cannot finish while the permit is taken.
    longWork->release();
    auto transaction = load.wait();
    ASSERT_TRUE(transaction);
    EXPECT_EQ(compute->queueStatus().active->workload, Workload::modelPreparation);
    transaction->commit();
    EXPECT_TRUE(snapshotOf("speakers.offline").isResident);
}

TEST_F(LocalEngineResourceRegistryTest, CancellingWhileWaitingForThePermitRollsTheReservationBack)
{
    auto longWork = compute->acquire(Workload::interactiveSpeech);
    Pending<TransactionPtr> load([this](std::stop_token token) {
        return registry.registerWorker(worker("speech.fast", 3 * GiB), false, token);
    });
    // Cancelling before the load is queued would test an early exit instead of the rollback of a
    // reservation already made.
    ASSERT_TRUE(QM_PUMP_UNTIL(compute->queueStatus().waiting.size() == 1));
    load.cancel();
    EXPECT_THROW(load.wait(), CancellationError);
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);
    EXPECT_TRUE(compute->queueStatus().waiting.empty());
    // Cancelling takes away the waiter and leaves the permit with its holder, hence the comparison
    // of ids.
    EXPECT_EQ(compute->queueStatus().active->id, longWork->id());
}

TEST_F(LocalEngineResourceRegistryTest, AFailedCommitReachesTheEngineAndLeavesTheWorkerRegistered)
{
    auto transaction = registry.registerWorker(worker("speech.streaming", GiB));
    ASSERT_TRUE(transaction);
    transaction->commit(std::nullopt); // fine
    EXPECT_TRUE(snapshotOf("speech.streaming").isResident);

    // A resident worker would make the next registerWorker return null, so it is unloaded first to
    // get a second transaction.
    coordinator->markUnloaded(LocalWorkerID("speech.streaming"));
    auto second = registry.registerWorker(worker("speech.streaming", GiB));
    ASSERT_TRUE(second);
    // Accepted although a load is under way: it voids the lease, and the commit below is where the
    // engine finds out.
    coordinator->markUnloaded(LocalWorkerID("speech.streaming")); // the model went away during the load
    EXPECT_EQ(coordinatorError([&] { second->commit(); }),
              LocalResourceCoordinatorError::invalidLoadLease(LocalWorkerID("speech.streaming")));
    const auto w = snapshotOf("speech.streaming");
    EXPECT_EQ(w.phase, LocalWorkerPhase::registered);
    // The permit comes back even though the commit threw; otherwise a failed load would block the
    // queue for later work.
    EXPECT_TRUE(permitIsFree());
}

TEST_F(LocalEngineResourceRegistryTest, ErrorsOtherThanAlreadyResidentPassThroughUnchanged)
{
    // 11 GiB are resident and 4 GiB more are asked for. The 15 GiB do not fit and the resident
    // worker does not make way, so the coordinator refuses.
    coordinator->registerWorker(worker("cannotUnload", 11 * GiB), true);
    const auto error = coordinatorError([&] { registry.registerWorker(worker("big", 4 * GiB)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), LocalResourceCoordinatorError::Case::insufficientBudget);
    // A refused reservation must not leave the permit taken.
    EXPECT_TRUE(permitIsFree());

    std::stop_source stopped;
    stopped.request_stop();
    // A token that is already stopped ends both routes with the same error, the load here and the
    // resident update on the next line.
    EXPECT_THROW(registry.registerWorker(worker("any", GiB), false, stopped.get_token()), CancellationError);
    EXPECT_THROW(registry.registerWorker(worker("any", GiB), true, stopped.get_token()), CancellationError);
}

TEST_F(LocalEngineResourceRegistryTest, AnUpdateRecordsTheWorkerAsResidentWithoutALoad)
{
    // With true as the second argument the engine reports a model it already has, so there is no
    // transaction to commit and the worker is ready at once.
    EXPECT_EQ(registry.registerWorker(worker("speech.system", GiB), true), nullptr);
    const auto w = snapshotOf("speech.system");
    EXPECT_TRUE(w.isResident);
    EXPECT_EQ(w.phase, LocalWorkerPhase::ready);
    EXPECT_TRUE(permitIsFree());
}

#ifndef NDEBUG
// The death test runs its block in a child process, so the lease taken there never exists in this
// one. The lease is a named local because it has to be alive while registerWorker runs. The text
// is matched against what the child writes to standard error.
TEST_F(LocalEngineResourceRegistryTest, LoadingWhileHoldingAUseLeaseStopsLoudlyInsteadOfHanging)
{
    coordinator->registerWorker(worker("in.use", GiB), true);
    EXPECT_DEATH(
        {
            auto use = coordinator->acquireUse(LocalWorkerID("in.use"), Workload::assistant);
            registry.registerWorker(worker("another", GiB));
        },
        "would wait on itself");
}
#endif

} // namespace
} // namespace qm
