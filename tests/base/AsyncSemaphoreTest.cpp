// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/AsyncSemaphore.h"
#include "base/CancellationError.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace qm {
namespace {

// Waits until the semaphore's queue holds `count` waiters, so a test can line
// waiters up in a known order.
void waitForQueue(const AsyncSemaphore& semaphore, int count)
{
    // The count must match exactly, so this also waits for a queue to shrink. A failed assertion
    // returns from this helper alone; the calling test runs on.
    ASSERT_TRUE(QM_PUMP_UNTIL(semaphore.waitingCount() == count)) << "the queue never held " << count << " waiters";
}

// The order in which waiters were served.
class ServedOrder {
public:
    // Callable from several threads at once. The lock is released before the notification, so a
    // woken reader does not run straight into a held mutex.
    void add(int who)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_order.push_back(who);
        }
        m_changed.notify_all();
    }
    // Returns a copy made under the lock. After 10 s without enough entries it returns what is
    // there, so the caller's comparison fails instead of the test hanging.
    std::vector<int> waitFor(size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 10s, [&] { return m_order.size() >= count; });
        return m_order;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_order;
};

// The free count goes 2, 0 after two waits, 1 after the signal, 0 while the scoped Permit lives,
// and 1 again when its destructor gives the permit back.
TEST(AsyncSemaphore, FreePermitsAreTakenAtOnceAndCountedBack)
{
    AsyncSemaphore semaphore(2);
    semaphore.wait();
    semaphore.wait();
    EXPECT_EQ(semaphore.availablePermits(), 0);
    semaphore.signal();
    EXPECT_EQ(semaphore.availablePermits(), 1);
    {
        AsyncSemaphore::Permit permit(semaphore);
        EXPECT_EQ(semaphore.availablePermits(), 0);
    }
    EXPECT_EQ(semaphore.availablePermits(), 1);
}

TEST(AsyncSemaphore, ServesWaitersInArrivalOrderOnePermitAtATime)
{
    AsyncSemaphore semaphore(1);
    semaphore.wait();
    ServedOrder served;
    // Declared after the semaphore and the record the threads use, so the threads are joined
    // before either is destroyed.
    std::vector<std::jthread> waiters;
    for (int who = 0; who < 3; ++who) {
        waiters.emplace_back([&, who] {
            semaphore.wait();
            served.add(who);
        });
        // Each thread must be queued before the next one starts, or the scheduler would decide the
        // arrival order.
        waitForQueue(semaphore, who + 1);
    }
    for (size_t granted = 1; granted <= 3; ++granted) {
        semaphore.signal(); // the permit goes to the oldest waiter, not to the free count
        EXPECT_EQ(served.waitFor(granted).size(), granted);
        EXPECT_EQ(semaphore.availablePermits(), 0);
    }
    EXPECT_EQ(served.waitFor(3), (std::vector<int>{0, 1, 2}));
}

TEST(AsyncSemaphore, ANewcomerDoesNotOvertakeAQueuedWaiter)
{
    AsyncSemaphore semaphore(1);
    semaphore.wait();
    ServedOrder served;
    std::jthread queued([&] {
        semaphore.wait();
        served.add(1);
    });
    waitForQueue(semaphore, 1);
    semaphore.signal();
    // The permit was handed over, so a caller arriving now must queue.
    std::jthread newcomer([&] {
        semaphore.wait();
        served.add(2);
    });
    // The newcomer cannot appear here, whenever it runs: the single permit went to the queued
    // waiter, and the next signal comes further down.
    EXPECT_EQ(served.waitFor(1), std::vector<int>{1});
    // The first waiter has been served by now, so the one waiter left in the queue is the
    // newcomer.
    waitForQueue(semaphore, 1);
    semaphore.signal();
    EXPECT_EQ(served.waitFor(2), (std::vector<int>{1, 2}));
}

TEST(AsyncSemaphore, ACancelledWaiterLeavesWithoutTakingAPermit)
{
    // With no permits at the start, both waiters have to queue.
    AsyncSemaphore semaphore(0);
    std::stop_source cancelFirst;
    ServedOrder served;
    std::jthread first([&] {
        try {
            semaphore.wait(cancelFirst.get_token());
            served.add(1);
        } catch (const CancellationError&) {
            // The negative entry marks a wait that ended by cancellation, as opposed to one that
            // was served.
            served.add(-1);
        }
    });
    waitForQueue(semaphore, 1);
    std::jthread second([&] {
        semaphore.wait();
        served.add(2);
    });
    waitForQueue(semaphore, 2);

    cancelFirst.request_stop();
    EXPECT_EQ(served.waitFor(1), std::vector<int>{-1});
    waitForQueue(semaphore, 1);
    EXPECT_EQ(semaphore.availablePermits(), 0);

    semaphore.signal(); // reaches the second waiter, not the one that left
    EXPECT_EQ(served.waitFor(2), (std::vector<int>{-1, 2}));
    EXPECT_EQ(semaphore.availablePermits(), 0);
}

TEST(AsyncSemaphore, APermitGivenBackAfterACancellationIsNotLost)
{
    AsyncSemaphore semaphore(0);
    std::stop_source stop;
    std::jthread waiter([&] { EXPECT_THROW(semaphore.wait(stop.get_token()), CancellationError); });
    waitForQueue(semaphore, 1);
    stop.request_stop();
    // The join makes sure the wait has thrown before the queue is read, so the signal below finds
    // nobody waiting and raises the free count to 1.
    waiter.join();
    EXPECT_EQ(semaphore.waitingCount(), 0);
    semaphore.signal();
    EXPECT_EQ(semaphore.availablePermits(), 1);
}

TEST(AsyncSemaphore, AStoppedCallerWithoutAFreePermitDoesNotQueue)
{
    AsyncSemaphore semaphore(0);
    std::stop_source stop;
    // The stop comes before the call, so the wait runs on the test's own thread and has to throw
    // without blocking.
    stop.request_stop();
    EXPECT_THROW(semaphore.wait(stop.get_token()), CancellationError);
    EXPECT_EQ(semaphore.waitingCount(), 0);
}

} // namespace
} // namespace qm
