// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AdaptiveSetupBridge.h"
#include "app/view/RootViewModel.h"

#include "AppTestSupport.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AdaptiveSetupBridge, WithoutTheAdaptiveSetupTheScanFindsTheInventoryComplete)
{
    AdaptiveSetupBridge bridge;
    bool done = false;
    bridge.scanInstalledComponents([&] { done = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(done));
    EXPECT_TRUE(bridge.hasVerifiedInventory());
}

TEST(AdaptiveSetupBridge, TheAdaptiveSetupServesTheScanAndKeepsTheInventoryItsOwn)
{
    auto setup = std::make_shared<test::FakeAdaptiveSetupControl>();
    AdaptiveSetupBridge bridge(setup);
    bool done = false;
    bridge.scanInstalledComponents([&] { done = true; });
    test::drainMainThread();
    EXPECT_FALSE(done) << "the scan has not returned yet";
    EXPECT_EQ(setup->calls(), QStringList{"adaptiveSetup.scanInstalledComponents"});

    std::exchange(setup->pendingScan, nullptr)();
    ASSERT_TRUE(QM_PUMP_UNTIL(done));
    EXPECT_FALSE(bridge.hasVerifiedInventory());
}

// A start with a finished setup: the check of the installed components ends
// with the inventory verified and nothing to set up. The window must go from
// the component check straight to the main content.
TEST(AdaptiveSetupBridge, AStateChangeReachesTheRootViewInOneStep)
{
    AdaptiveSetupBridge bridge;
    RootViewModel root(&bridge, nullptr, false);
    root.setOnboardingDone(true);
    bridge.setState(false, true, AdaptiveSetupBridge::Phase::scanning);
    ASSERT_EQ(root.screen(), RootViewModel::Screen::componentCheck);

    QList<RootViewModel::Screen> seen;
    QObject::connect(&root, &RootViewModel::changed, [&] { seen.append(root.screen()); });
    int installedSignals = 0;
    QObject::connect(&bridge, &AdaptiveSetupBridge::phaseBecameInstalled, [&] { ++installedSignals; });
    bridge.setState(true, false, AdaptiveSetupBridge::Phase::installed);
    bridge.setState(true, false, AdaptiveSetupBridge::Phase::installed);

    EXPECT_EQ(seen, QList<RootViewModel::Screen>{RootViewModel::Screen::main});
    EXPECT_EQ(installedSignals, 1);
}

} // namespace
} // namespace qm
