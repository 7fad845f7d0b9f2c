// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalResourceCoordinator.h"

#include "resources/LoadLease.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "resources/UseLease.h"
#include "support/EventLoop.h"
#include "support/resources/CoordinatorTest.h"

#include <gtest/gtest.h>

#include <latch>

namespace qm::test {
namespace {

using LocalResourceCoordinatorTest = CoordinatorTest;

// Drives the coordinator through registrations, leases and environment updates, and checks which
// workers stay resident and what is reported. Registering a worker stamps it as used, so the order
// of the registrations sets the order of eviction. An eviction shows in three places that have to
// agree: the list updateEnvironment returns, the log of unload actions that ran, and the snapshot.
// Leases taken in a test must stay in scope as long as their effect is needed.
TEST_F(LocalResourceCoordinatorTest, CriticalPressureEvictsEveryIdleWorkerOldestFirstAndSparesTheExempt)
{
    // Exempt workers, each resident and idle but for its one reason to stay.
    struct Exempt {
        const char* id;
        LocalWorkerRetention retention;
        LocalWorkerOwnership ownership;
        bool hasUnload;
    };
    // The evictable baseline is retention evictable, ownership inProcess and an unload action.
    // Each row departs from it in one field, so a worker evicted by mistake points at the rule
    // that failed.
    const std::vector<Exempt> exempt = {
        {"exempt.pinnedSession", LocalWorkerRetention::pinnedSession, LocalWorkerOwnership::inProcess, true},
        {"exempt.neverEvict", LocalWorkerRetention::neverEvict, LocalWorkerOwnership::inProcess, true},
        {"exempt.external", LocalWorkerRetention::evictable, LocalWorkerOwnership::externalProcess, true},
        {"exempt.system", LocalWorkerRetention::evictable, LocalWorkerOwnership::system, true},
        {"exempt.noUnloadAction", LocalWorkerRetention::evictable, LocalWorkerOwnership::inProcess, false},
    };
    // The ids sort alphabetically as a, m, z but are registered as z, a, m. An eviction ordered by
    // name instead of by last use would fail the comparison below.
    coordinator->registerWorker(worker("z.oldest", GiB, log.action("z.oldest")), true);
    for (const Exempt& e : exempt) {
        const QString id = QString::fromLatin1(e.id);
        coordinator->registerWorker(
            worker(id, GiB, e.hasUnload ? log.action(id) : LocalWorkerDescriptor::UnloadAction{}, e.retention, e.ownership),
            true);
    }
    coordinator->registerWorker(worker("exempt.pinned", GiB, log.action("exempt.pinned")), true);
    // Pinning is separate from retention: this worker was registered like the evictable ones and
    // is spared by the pin alone.
    coordinator->setPinned(true, LocalWorkerID("exempt.pinned"));
    coordinator->registerWorker(worker("exempt.inUse", GiB, log.action("exempt.inUse")), true);
    // The lease has to outlive the update below; once released, the worker would be idle and could
    // be evicted.
    auto use = coordinator->acquireUse(LocalWorkerID("exempt.inUse"), Workload::fileSpeech);
    // Being kept warm for interactive use does not protect a worker under critical pressure.
    coordinator->registerWorker(worker("a.middle", GiB, log.action("a.middle"), LocalWorkerRetention::interactiveWarm), true);
    coordinator->registerWorker(worker("m.newest", GiB, log.action("m.newest")), true);

    const auto evicted = coordinator->updateEnvironment(sixteenGiBMachine(LocalResourcePressure::critical));

    // Far below the budget, yet every evictable worker goes, least recently used first.
    const std::vector<LocalWorkerID> expected = {LocalWorkerID("z.oldest"), LocalWorkerID("a.middle"), LocalWorkerID("m.newest")};
    EXPECT_EQ(evicted, expected);
    // The returned list is what the coordinator claims; the log shows that the unload actions
    // really ran, and in the same order.
    EXPECT_EQ(log.unloaded(), (std::vector<QString>{"z.oldest", "a.middle", "m.newest"}));
    for (const char* id : {"exempt.pinnedSession", "exempt.neverEvict", "exempt.external", "exempt.system",
                           "exempt.noUnloadAction", "exempt.pinned", "exempt.inUse"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(isResident(QString::fromLatin1(id)));
    }
    EXPECT_FALSE(isResident("z.oldest"));
    EXPECT_EQ(coordinator->currentSnapshot().environment.pressure, LocalResourcePressure::critical);
}

TEST_F(LocalResourceCoordinatorTest, AnUpdateWithinTheBudgetEvictsNothingButPublishesTheEnvironment)
{
    coordinator->registerWorker(worker("idle", 2 * GiB, log.action("idle")), true);
    auto snapshots = coordinator->observeSnapshots();
    // Taking this first snapshot out of the way matters: otherwise the tryReceive after the update
    // would return the old environment.
    ASSERT_TRUE(snapshots->tryReceive().has_value()); // the current snapshot arrives at once

    EXPECT_TRUE(coordinator->updateEnvironment(sixteenGiBMachine(LocalResourcePressure::serious)).empty());
    EXPECT_TRUE(log.unloaded().empty());
    // The result is read without pumping or waiting, so the snapshot must have been published by
    // the time updateEnvironment returns.
    const auto published = snapshots->tryReceive();
    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(published->environment.pressure, LocalResourcePressure::serious);
    // This is 7.8 GiB, or 8,375,186,227.2 bytes, with the fraction cut off. The idle worker's 2
    // GiB fit well within it.
    EXPECT_EQ(published->budget.unifiedMemoryBytes, 8'375'186'227u);
}

TEST_F(LocalResourceCoordinatorTest, AShrunkBudgetEvictsOnlyUntilTheTotalsFit)
{
    // Critical pressure is special; serious with little available memory is not.
    coordinator->registerWorker(worker("first", 3 * GiB, log.action("first")), true);
    coordinator->registerWorker(worker("second", 3 * GiB, log.action("second")), true);
    coordinator->registerWorker(worker("third", 3 * GiB, log.action("third")), true);
    LocalResourceEnvironment tight = sixteenGiBMachine(LocalResourcePressure::serious); // 8,375,186,227 bytes
    // Three workers of 3 GiB make 9 GiB against a budget of 7.8 GiB. Evicting the oldest leaves 6
    // GiB, which fits, so the loop stops there.
    EXPECT_EQ(coordinator->updateEnvironment(tight), std::vector<LocalWorkerID>{LocalWorkerID("first")});
    EXPECT_TRUE(isResident("second"));
    EXPECT_TRUE(isResident("third"));
}

TEST_F(LocalResourceCoordinatorTest, AWorkerThatRefusesToUnloadIsSkippedForTheRestOfTheLoop)
{
    // Atomic, so that the count holds whichever thread runs the unload action.
    std::atomic<int> refusals = 0;
    // The two failing workers are registered first and so come up before "complies". Its eviction
    // proves that neither a false result nor an exception ends the loop.
    coordinator->registerWorker(worker("refuses", GiB, [&] { ++refusals; return false; }), true);
    coordinator->registerWorker(worker("throws", GiB, []() -> bool { throw std::runtime_error("unload failed"); }), true);
    coordinator->registerWorker(worker("complies", GiB, log.action("complies")), true);

    const auto evicted = coordinator->updateEnvironment(sixteenGiBMachine(LocalResourcePressure::critical));
    EXPECT_EQ(evicted, std::vector<LocalWorkerID>{LocalWorkerID("complies")});
    // The worker stays the oldest resident one after refusing. If it were not skipped, the loop
    // would pick it again and again.
    EXPECT_EQ(refusals.load(), 1);
    EXPECT_TRUE(isResident("refuses"));
    EXPECT_TRUE(isResident("throws"));
    const auto snapshot = coordinator->currentSnapshot();
    // A refused unload puts the worker back to ready, so it can go on being used.
    EXPECT_EQ(findWorker(snapshot, "refuses")->phase, LocalWorkerPhase::ready);
}

TEST_F(LocalResourceCoordinatorTest, RegistrationRefreshesButNeverClearsResidency)
{
    coordinator->registerWorker(worker("w", GiB), true);
    // The temporary snapshot lives until the end of this statement, long enough to copy the stamp
    // out of it.
    const auto before = findWorker(coordinator->currentSnapshot(), "w")->lastUsed;
    // Passing false does not mean "unloaded" for a worker that is already resident. It stays
    // resident while its footprint goes from 1 to 2 GiB and its stamp moves on.
    coordinator->registerWorker(worker("w", 2 * GiB), false);
    // Kept in a variable because the pointer from findWorker refers into it.
    auto snapshot = coordinator->currentSnapshot();
    const auto* w = findWorker(snapshot, "w");
    EXPECT_TRUE(w->isResident);
    EXPECT_EQ(w->footprint.residentBytes, 2 * GiB);
    EXPECT_GT(w->lastUsed, before);

    // A worker that is loading keeps its descriptor and flags; only its stamp moves.
    auto lease = coordinator->beginLoad(worker("loading", GiB));
    // The lease stays in scope to the end of the test, which keeps the worker in its reserving
    // phase during the registration below.
    ASSERT_TRUE(lease);
    coordinator->registerWorker(worker("loading", 5 * GiB), true);
    snapshot = coordinator->currentSnapshot();
    const auto* loading = findWorker(snapshot, "loading");
    EXPECT_FALSE(loading->isResident);
    EXPECT_EQ(loading->phase, LocalWorkerPhase::reserving);
    EXPECT_EQ(loading->footprint.residentBytes, GiB);
}

TEST_F(LocalResourceCoordinatorTest, PinningAndMarkingUnloadedRequireAKnownIdleWorker)
{
    const LocalWorkerID unknown("nobody");
    // An unknown id is an error for both calls, not something silently ignored.
    EXPECT_EQ(coordinatorError([&] { coordinator->setPinned(true, unknown); }),
              LocalResourceCoordinatorError::unknownWorker(unknown));
    EXPECT_EQ(coordinatorError([&] { coordinator->markUnloaded(unknown); }),
              LocalResourceCoordinatorError::unknownWorker(unknown));

    coordinator->registerWorker(worker("busy", GiB), true);
    auto use = coordinator->acquireUse(LocalWorkerID("busy"), Workload::assistant);
    EXPECT_EQ(coordinatorError([&] { coordinator->markUnloaded(LocalWorkerID("busy")); }),
              LocalResourceCoordinatorError::workerInUse(LocalWorkerID("busy")));
    // The refused call must have changed nothing: the worker is still resident for whoever is
    // using it.
    EXPECT_TRUE(isResident("busy"));
    // Released by hand, since the lease would otherwise last to the end of the test and the second
    // markUnloaded would be refused as well.
    use->release();
    coordinator->markUnloaded(LocalWorkerID("busy"));
    EXPECT_FALSE(isResident("busy"));
}

// The two parts add up to 90 bytes more than maximumBytes. If that is the largest 64-bit value, a
// sum that wrapped round would come out as 89 bytes and be admitted with ease. The coordinator has
// to stop at the maximum instead, which no budget here can hold.
TEST_F(LocalResourceCoordinatorTest, TotalsBeyondSixtyFourBitsCountAsOverBudget)
{
    auto huge = worker("huge", test::GiB);
    huge.footprint.residentBytes = resources::maximumBytes - 10;
    huge.footprint.childProcessBytes = 100;
    try {
        coordinator->beginLoad(huge);
        // FAIL returns from the test without throwing, so the handler below sees nothing but
        // errors from beginLoad.
        FAIL() << "an unbounded reservation was admitted";
    } catch (const LocalResourceCoordinatorError& error) {
        ASSERT_EQ(error.errorCase(), LocalResourceCoordinatorError::Case::insufficientBudget);
        // The required amount is held at the maximum and does not show the overflowed sum.
        EXPECT_EQ(error.shortfall().requiredUnifiedBytes, resources::maximumBytes);
    }
    const auto totals = coordinator->totals();
    // A refused load must leave no reservation behind, or later loads would find less room than
    // there is.
    EXPECT_EQ(totals.reservedLoadBytes, 0u);
}

} // namespace
} // namespace qm::test
