// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/WaitingPeers.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm {
namespace {

QString addressOf(int index)
{
    return QStringLiteral("192.168.1.%1").arg(10 + index);
}

TEST(WaitingPeers, ANewAddressTakesAPlaceOnlyFromOneThatFailedAndNoMoreOftenThanItself)
{
    const struct {
        const char* name;
        std::vector<int> holders; // failures, oldest first; the rest of the room unfailed
        int newcomer;
        bool admitted;
        int displaced; // index into the holders, -1 for none
        bool counted;
    } cases[] = {
        {"a room of unfailed keeps its places against an unfailed newcomer", {}, 0, false, -1, false},
        {"a room of unfailed keeps its places against one that failed", {}, 1, false, -1, true},
        {"the oldest of the most failed makes way for an unfailed one", {0, 2, 1, 2}, 0, true, 1, false},
        {"the most failed makes way for as often failed", {0, 2, 1, 2}, 2, true, 1, false},
        {"one that failed more often than all is refused", {0, 2, 1, 2}, 3, false, -1, true},
        {"a single failed one makes way, the unfailed stay", {0, 1, 0, 0}, 1, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> holders = c.holders;
        holders.resize(WaitingPeers::places, 0);
        WaitingPeers waiting;
        for (int i = 0; i < int(holders.size()); ++i)
            ASSERT_TRUE(waiting.add(i + 1, addressOf(i), holders[i], nullptr).admitted);
        const auto admission = waiting.add(100, QStringLiteral("10.0.0.5"), c.newcomer, nullptr);
        EXPECT_EQ(admission.admitted, c.admitted);
        EXPECT_EQ(admission.refusedForFailures, c.counted);
        EXPECT_EQ(waiting.contains(100), c.admitted);
        if (c.displaced < 0) {
            EXPECT_FALSE(admission.displaced);
            EXPECT_FALSE(admission.outplacedAddress);
            for (int i = 0; i < int(holders.size()); ++i)
                EXPECT_TRUE(waiting.contains(i + 1)) << i;
        } else {
            EXPECT_EQ(admission.displaced, c.displaced + 1);
            EXPECT_EQ(admission.outplacedAddress, addressOf(c.displaced));
            EXPECT_FALSE(waiting.contains(c.displaced + 1));
        }
    }
}

TEST(WaitingPeers, AFullRoomTakesAnUnfailedNewcomerOnceAPlaceIsFreeAndAnAddressAlwaysRenewsItsOwn)
{
    WaitingPeers waiting;
    for (int i = 0; i < int(WaitingPeers::places); ++i)
        ASSERT_TRUE(waiting.add(i + 1, addressOf(i), 0, nullptr).admitted);
    const auto renewed = waiting.add(50, addressOf(2), 0, nullptr);
    EXPECT_TRUE(renewed.admitted) << "a newer connection from a waiting address takes its own place";
    EXPECT_EQ(renewed.displaced, 3);
    EXPECT_FALSE(renewed.outplacedAddress) << "it lost its place to its own address";

    EXPECT_FALSE(waiting.add(60, QStringLiteral("10.0.0.5"), 0, nullptr).admitted);
    EXPECT_EQ(waiting.take(1), addressOf(0));
    EXPECT_TRUE(waiting.add(61, QStringLiteral("10.0.0.5"), 0, nullptr).admitted);
    EXPECT_TRUE(waiting.contains(61));
}

} // namespace
} // namespace qm
