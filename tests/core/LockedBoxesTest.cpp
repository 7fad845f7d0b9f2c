// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LockedInt.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

using namespace qm;

// Checks that a LockedInt gives back its starting value and later writes, first on one thread,
// then with four writers and one reader sharing one box.
TEST(LockedIntTest, KeepsTheCreatorsValueAndEveryWrite)
{
    LockedInt value(-2);
    EXPECT_EQ(value.value(), -2);
    value.setValue(std::numeric_limits<qint64>::max());
    EXPECT_EQ(value.value(), std::numeric_limits<qint64>::max());

    // Readers only ever see a value some writer stored.
    LockedInt shared(-2);
    {
        // Declared after the box in an inner block, so the threads are joined before the last
        // check.
        std::vector<std::jthread> threads;
        for (qint64 writer = 1; writer <= 4; ++writer) {
            threads.emplace_back([&shared, writer] {
                for (int i = 0; i < 1000; ++i)
                    shared.setValue(writer * 1'000'000'000'000LL);
            });
        }
        threads.emplace_back([&shared] {
            for (int i = 0; i < 4000; ++i) {
                const qint64 seen = shared.value();
                // A read mixing the halves of two writes would not be a whole multiple of a
                // trillion and would fail here.
                ASSERT_TRUE(seen == -2 || (seen % 1'000'000'000'000LL == 0 && seen > 0)) << seen;
            }
        });
    }
    EXPECT_GT(shared.value(), 0);
}
