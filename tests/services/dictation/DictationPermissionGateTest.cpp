// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/DictationPermissionGate.h"

#include "services/dictation/ScriptedMonitor.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::ScriptedMonitor;

// What the desktop grants, and what the evaluation makes of it.
TEST(DictationPermissionGateTest, GrantsDecideTheMonitorAndTheFlags)
{
    struct Case {
        const char* what;
        bool accessibility, postEvents, inputMonitoring;
        bool tapRunning, tapStarts;
        bool force;
        // expected
        int starts, stops;
        bool needsAccessibility, needsInputMonitoring, ready, needsRestart;
    };
    const Case cases[] = {
        {"accessibility only", true, false, false, false, true, true, 1, 0, false, false, true, false},
        {"post and input", false, true, true, false, true, true, 1, 0, false, false, true, false},
        {"input only", false, false, true, false, true, true, 1, 1, true, false, false, false},
        {"post only, no tap", false, true, false, false, true, true, 0, 0, true, true, false, false},
        {"all, tap refused", true, true, true, false, false, true, 1, 0, false, false, false, true},
        {"tap running, cannot post", false, false, true, true, true, true, 0, 1, true, false, false, false},
        {"tap running, all", true, true, true, true, true, false, 0, 0, false, false, true, false},
    };
    for (const Case& c : cases) {
        auto monitor = std::make_shared<ScriptedMonitor>();
        monitor->active = c.tapRunning;
        monitor->startSucceeds = c.tapStarts;
        DictationPermissionGate::Desktop desktop;
        desktop.accessibilityTrusted = [&] { return c.accessibility; };
        desktop.postEventTrusted = [&] { return c.postEvents; };
        desktop.inputMonitoringTrusted = [&] { return c.inputMonitoring; };
        DictationPermissionGate gate(std::move(desktop), monitor, false, nullptr);
        gate.evaluate(c.force);
        EXPECT_EQ(monitor->starts, c.starts) << c.what;
        EXPECT_EQ(monitor->stops, c.stops) << c.what;
        EXPECT_EQ(gate.needsAccessibility(), c.needsAccessibility) << c.what;
        EXPECT_EQ(gate.needsInputMonitoring(), c.needsInputMonitoring) << c.what;
        EXPECT_EQ(gate.globalDictationReady(), c.ready) << c.what;
        EXPECT_EQ(gate.needsRestartForPermissions(), c.needsRestart) << c.what;
    }
}

TEST(DictationPermissionGateTest, TheUnforcedPollRetriesOnlyATapThatWasRunning)
{
    auto monitor = std::make_shared<ScriptedMonitor>();
    monitor->startSucceeds = false;
    DictationPermissionGate::Desktop desktop;
    desktop.accessibilityTrusted = [] { return true; };
    desktop.postEventTrusted = [] { return true; };
    desktop.inputMonitoringTrusted = [] { return true; };
    DictationPermissionGate gate(std::move(desktop), monitor, false, nullptr);
    gate.evaluate(true);
    EXPECT_EQ(monitor->starts, 1);
    gate.evaluate(false);
    EXPECT_EQ(monitor->starts, 1) << "unchanged grants, no tap before: no retry";

    monitor->startSucceeds = true;
    gate.evaluate(true);
    EXPECT_TRUE(gate.globalDictationReady());
    monitor->active = false; // the tap went away by itself
    gate.evaluate(false);
    EXPECT_EQ(monitor->starts, 3) << "a tap that was running is started again by the poll";
}

// The settings' read-only look at the grants never starts or stops the monitor:
// dictation is ready only when the monitor already runs.
TEST(DictationPermissionGateTest, ARefreshReadsTheGrantsWithoutTouchingTheMonitor)
{
    auto monitor = std::make_shared<ScriptedMonitor>();
    DictationPermissionGate::Desktop desktop;
    desktop.postEventTrusted = [] { return true; };
    DictationPermissionGate gate(std::move(desktop), monitor, false, std::make_shared<bool>(false));
    gate.refresh();
    EXPECT_EQ(monitor->starts, 0);
    EXPECT_FALSE(gate.globalDictationReady());
    EXPECT_FALSE(gate.needsAccessibility()) << "posting with a monitor back end can paste";
    EXPECT_FALSE(gate.needsRestartForPermissions());

    monitor->active = true;
    gate.refresh();
    EXPECT_EQ(monitor->starts + monitor->stops, 0);
    EXPECT_TRUE(gate.globalDictationReady());
}

} // namespace
} // namespace qm
