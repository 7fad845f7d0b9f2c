// SPDX-License-Identifier: GPL-3.0-or-later
// An owner's own threads for long work: the result comes back on the owner's
// thread, never to an owner that has gone or from a pool that drained, and no
// more jobs run at once than the pool has threads.
#include "base/MainThreadWait.h"
#include "base/WorkPool.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace qm {
namespace {

TEST(WorkPool, TheResultReachesTheOwnerOnItsThreadAfterTheWorkRanOnAnother)
{
    WorkPool pool;
    QObject owner;
    std::thread::id workedOn;
    std::thread::id deliveredOn;
    int delivered = 0;
    bool doneWithoutResult = false;
    pool.start(&owner, [&](std::stop_token) {
        workedOn = std::this_thread::get_id();
        return 42;
    }, [&](int value) {
        deliveredOn = std::this_thread::get_id();
        delivered = value;
    });
    pool.start(&owner, [](std::stop_token) {}, [&] { doneWithoutResult = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(delivered == 42 && doneWithoutResult));
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

// The owner goes while its job runs, or the pool drains under a running job:
// the job ends (told to stop in the second case) and nothing is delivered.
TEST(WorkPool, AGoneOwnerOrADrainedPoolReceivesNothing)
{
    for (const bool ownerGoes : {true, false}) {
        SCOPED_TRACE(ownerGoes ? "the owner goes" : "the pool drains");
        WorkPool pool;
        auto owner = std::make_unique<QObject>();
        std::atomic<bool> started{false};
        std::atomic<bool> release{false};
        std::atomic<bool> finished{false};
        std::atomic<bool> sawStop{false};
        bool delivered = false;
        pool.start(owner.get(), [&](std::stop_token stop) {
            started = true;
            while (!release && !stop.stop_requested())
                std::this_thread::yield();
            sawStop = stop.stop_requested();
            finished = true;
            return 1;
        }, [&](int) { delivered = true; });
        ASSERT_TRUE(QM_PUMP_UNTIL(started.load()));
        if (ownerGoes) {
            owner.reset();
            release = true;
            ASSERT_TRUE(QM_PUMP_UNTIL(finished.load()));
        } else {
            pool.drain();
            EXPECT_TRUE(finished.load()) << "the drain waits for the running job";
            EXPECT_TRUE(sawStop.load());
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(delivered);
    }
}

// An owner that hands out many jobs over its life (a view that reads again
// at every change) keeps no trace of those that ended, delivered or not.
TEST(WorkPool, AnOwnerKeepsNothingOfItsEndedJobs)
{
    WorkPool pool(2);
    struct Owner : QObject {
        bool isWatched() const { return isSignalConnected(QMetaMethod::fromSignal(&QObject::destroyed)); }
    } owner;
    int delivered = 0;
    for (int i = 0; i < 50; ++i)
        pool.start(&owner, [](std::stop_token) { return 1; }, [&](int value) { delivered += value; });
    ASSERT_TRUE(QM_PUMP_UNTIL(delivered == 50));
    pool.drain();
    EXPECT_FALSE(owner.isWatched());

    WorkPool drained;
    drained.drain();
    drained.start(&owner, [](std::stop_token) { return 1; }, [&](int value) { delivered += value; });
    EXPECT_FALSE(owner.isWatched()) << "a job the drained pool dropped";
}

TEST(WorkPool, NoMoreJobsRunAtOnceThanItsThreadsAndNoneAfterTheDrain)
{
    WorkPool pool(2);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> ran{0};
    std::atomic<bool> release{false};
    for (int i = 0; i < 6; ++i) {
        pool.start([&](std::stop_token) {
            const int now = ++running;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            while (!release)
                std::this_thread::yield();
            --running;
            ++ran;
        });
    }
    ASSERT_TRUE(QM_PUMP_UNTIL(running.load() == 2));
    release = true;
    ASSERT_TRUE(QM_PUMP_UNTIL(ran.load() == 6));
    EXPECT_EQ(most.load(), 2);

    pool.drain();
    EXPECT_TRUE(pool.isDraining());
    bool late = false;
    pool.start([&](std::stop_token) { late = true; });
    QObject owner;
    pool.start(&owner, [&](std::stop_token) { late = true; }, [&] { late = true; });
    pool.drain();
    QCoreApplication::processEvents();
    EXPECT_FALSE(late);
}

// A pool that lives as long as the process (a shared service's) is drained
// at the end with every other: its job is told to stop and waited for, the
// call it then makes to the main thread is served meanwhile, and only after
// that job has ended does the drain return.
TEST(WorkPool, DrainingEveryPoolStopsAndWaitsForAPoolNoOneDestroys)
{
    // As a process-wide service's: never destroyed.
    static WorkPool* const lifelong = new WorkPool;
    auto ended = std::make_unique<WorkPool>();
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    bool servedOnMain = false;
    lifelong->start([&](std::stop_token stop) {
        started = true;
        while (!stop.stop_requested())
            std::this_thread::yield();
        runOnMainThreadAndWait([&] { servedOnMain = true; });
        finished = true;
    });
    ended.reset(); // a pool that went before the end is no longer drained
    ASSERT_TRUE(QM_PUMP_UNTIL(started.load()));

    WorkPool::drainEveryPool();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(servedOnMain);
    EXPECT_TRUE(lifelong->isDraining());
}

} // namespace
} // namespace qm
