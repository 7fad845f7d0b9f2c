// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/BudgetGate.h"

#include "support/resources/ResourceTestSupport.h"
#include "base/CancellationError.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace qm {
namespace {

using test::Pending;

// Lines up three waiters behind a held gate, cancels the middle one and then releases, so the gate
// must pass from A straight to C.
TEST(BudgetGate, ServesWaitersInArrivalOrderAndSkipsACancelledOne)
{
    BudgetGate gate;
    const QUuid holder = gate.acquire();
    std::mutex orderMutex;
    std::vector<char> order;
    auto ask = [&](char name) {
        const std::size_t before = gate.waiterCount();
        auto pending = std::make_unique<Pending<bool>>([&, name](std::stop_token token) {
            const QUuid held = gate.acquire(token);
            {
                std::lock_guard lock(orderMutex);
                // Recorded while the gate is still held, so the next waiter cannot write its name
                // first.
                order.push_back(name);
            }
            gate.release(held);
            return true;
        });
        // Each waiter stands in line before the next one arrives.
        EXPECT_TRUE(QM_PUMP_UNTIL(gate.waiterCount() == before + 1));
        return pending;
    };
    auto a = ask('A');
    auto b = ask('B');
    auto c = ask('C');
    // The holder still has the gate here, so B is certainly waiting and its wait must end in
    // CancellationError, not in a grant.
    b->cancel();
    EXPECT_THROW(b->wait(), CancellationError);
    gate.release(holder);
    EXPECT_TRUE(a->wait());
    EXPECT_TRUE(c->wait());
    EXPECT_EQ(order, (std::vector<char>{'A', 'C'}));
}

} // namespace
} // namespace qm
