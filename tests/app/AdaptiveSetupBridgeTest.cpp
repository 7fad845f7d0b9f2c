// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AdaptiveSetupBridge.h"

#include "AppTestSupport.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AdaptiveSetupBridge, WithoutTheAdaptiveSetupTheScanFindsTheInventoryComplete)
{
    AdaptiveSetupBridge bridge;
    bool done = false;
    bridge.scanInstalledComponents([&] { done = true; });
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_TRUE(bridge.hasVerifiedInventory());
}

TEST(AdaptiveSetupBridge, TheAdaptiveSetupServesTheScanAndKeepsTheInventoryItsOwn)
{
    auto setup = std::make_shared<test::FakeAdaptiveSetupControl>();
    AdaptiveSetupBridge bridge(setup);
    bool done = false;
    bridge.scanInstalledComponents([&] { done = true; });
    test::processEvents();
    EXPECT_FALSE(done) << "the scan has not returned yet";
    EXPECT_EQ(setup->calls(), QStringList{"adaptiveSetup.scanInstalledComponents"});

    std::exchange(setup->pendingScan, nullptr)();
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_FALSE(bridge.hasVerifiedInventory());
}

} // namespace
} // namespace qm
