// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/RootViewModel.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace qm {
namespace {

using Phase = AdaptiveSetupControl::Phase;
using Screen = RootViewModel::Screen;
using Activation = UserRuntimeActivationGate::State;

// One row of the table: the fields from testHost to activation are the inputs, the last three the
// expected answers. Rows are filled by position, so two neighbouring bools that change places
// still compile and test something else.
struct Case {
    const char* name;
    bool testHost;
    bool onboardingDone;
    bool verified;
    Phase phase;
    bool profileSetupRequired; // no scan, or another computer's profile
    Activation activation;
    Screen screen;
    // Expected only together with the main screen and a degraded gate. The rows with another
    // computer's profile and with the test host are degraded too, but show a different screen and
    // so no overlay.
    bool overlay;
    // Follows onboardingDone alone: 0 while it is false, 2 once it is true, even for the test host
    // whose screen is empty.
    int initialStep;
};

TEST(RootViewModel, ChoosesTheScreenForEveryCombination)
{
    // Neighbouring rows differ in little, to pin what decides. With onboarding done and phase
    // installed, an unverified inventory gives setup and a verified one gives main, so the phase
    // alone never opens the main window.
    const Case cases[] = {
        {"first run", false, false, false, Phase::idle, false, Activation::setupOnly, Screen::setup, false, 0},
        {"first run with an inventory", false, false, true, Phase::installed, false, Activation::setupOnly,
         Screen::setup, false, 0},
        {"checking while idle", false, true, false, Phase::idle, false, Activation::setupOnly, Screen::componentCheck,
         false, 2},
        {"checking while scanning", false, true, false, Phase::scanning, false, Activation::setupOnly,
         Screen::componentCheck, false, 2},
        {"setup failed", false, true, false, Phase::failed, false, Activation::setupOnly, Screen::setup, false, 2},
        {"ready without inventory", false, true, false, Phase::ready, false, Activation::setupOnly, Screen::setup,
         false, 2},
        {"installing", false, true, false, Phase::installing, false, Activation::setupOnly, Screen::setup, false, 2},
        {"installed without inventory", false, true, false, Phase::installed, false, Activation::setupOnly,
         Screen::setup, false, 2},
        {"another computer's profile despite inventory", false, true, true, Phase::idle, true, Activation::degraded,
         Screen::setup, false, 2},
        {"complete, not started", false, true, true, Phase::idle, false, Activation::setupOnly, Screen::main, false, 2},
        {"complete, activating", false, true, true, Phase::installed, false, Activation::activating, Screen::main,
         false, 2},
        {"complete, degraded", false, true, true, Phase::installed, false, Activation::degraded, Screen::main, true, 2},
        {"complete, active", false, true, true, Phase::idle, false, Activation::active, Screen::main, false, 2},
        {"test host", true, true, true, Phase::idle, false, Activation::degraded, Screen::empty, false, 2},
        {"test host in setup", true, false, false, Phase::idle, false, Activation::setupOnly, Screen::empty, false, 0},
    };
    for (const Case& c : cases) {
        // Names the row in a failure. The checks below are EXPECTs, so one wrong row does not hide
        // those after it.
        SCOPED_TRACE(c.name);
        RootViewModel::Inputs inputs;
        inputs.isTestHost = c.testHost;
        inputs.onboardingDone = c.onboardingDone;
        inputs.hasVerifiedInventory = c.verified;
        inputs.phase = c.phase;
        inputs.isProfileSetupRequired = c.profileSetupRequired;
        inputs.activation = c.activation;
        EXPECT_EQ(RootViewModel::chooseScreen(inputs), c.screen);
        EXPECT_EQ(RootViewModel::showsFinishStarting(inputs), c.overlay);
        EXPECT_EQ(RootViewModel::onboardingInitialStep(inputs), c.initialStep);
    }
}

TEST(RootViewModel, FollowsTheObservedObjects)
{
    // The model is given pointers to the setup and the gate, so both are declared first and
    // outlive it.
    test::FakeAdaptiveSetupControl setup;
    UserRuntimeActivationGate gate;
    RootViewModel model(&setup, &gate, false);
    QSignalSpy changes(&model, &RootViewModel::changed);

    EXPECT_EQ(model.screenName(), QStringLiteral("setup"));
    model.setOnboardingDone(true);
    EXPECT_EQ(model.screenName(), QStringLiteral("componentCheck"));
    // Only the named field is set; the others keep their defaults. With onboarding already done,
    // the verified inventory is what moves the screen on from the component check.
    setup.publish({.hasVerifiedInventory = true});
    EXPECT_EQ(model.screenName(), QStringLiteral("main"));
    EXPECT_FALSE(model.showsFinishStarting());

    // A run that stops after its first step leaves the gate degraded.
    std::stop_source stop;
    // The stop is requested before done is called, so the gate already finds it when it hears that
    // the step has ended. The null exception means the step itself did not fail: the stop alone
    // degrades the gate.
    gate.activate(true, [&](UserRuntimeActivationStep, UserRuntimeActivationGate::StepDone done) {
        stop.request_stop();
        done(nullptr);
    }, stop.get_token());
    ASSERT_TRUE(QM_PUMP_UNTIL(gate.state() == UserRuntimeActivationGate::State::degraded));
    EXPECT_TRUE(model.showsFinishStarting());
    // A lower bound, so a further notification on the way does not break the test.
    EXPECT_GE(changes.count(), 4);
}

// A start with a finished setup: the check of the installed components ends
// with the inventory verified and nothing to set up, published as one state.
// The window must go from the component check straight to the main content.
TEST(RootViewModel, AStateChangeReachesTheRootViewInOneStep)
{
    test::FakeAdaptiveSetupControl setup;
    RootViewModel root(&setup, nullptr, false);
    root.setOnboardingDone(true);
    // Published before the recorder below is connected, so that this first move to the component
    // check is not in the recorded list.
    setup.publish({.phase = Phase::scanning, .hasVerifiedInventory = false, .isSetupRequired = true});
    ASSERT_EQ(root.screen(), RootViewModel::Screen::componentCheck);

    QList<RootViewModel::Screen> seen;
    // Reads the screen inside the signal, as a view would. If the phase were applied before the
    // inventory, the model would pass through installed without inventory, which the table above
    // maps to setup, and that screen would be recorded first.
    QObject::connect(&root, &RootViewModel::changed, [&] { seen.append(root.screen()); });
    setup.publish({.phase = Phase::installed, .hasVerifiedInventory = true, .isSetupRequired = false});

    // Compares the whole list, so an intermediate screen fails the test and so does a second
    // notification with the same screen.
    EXPECT_EQ(seen, QList<RootViewModel::Screen>{RootViewModel::Screen::main});
}

} // namespace
} // namespace qm
