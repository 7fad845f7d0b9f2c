// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeDictationPermissions.h"
#include "OnboardingModel.h"
#include "PermissionsStepModel.h"

#include "app/desktop/LinuxDictationPermissions.h"
#include "base/WorkPool.h"
#include "services/view/transcribe/ApplicationRelaunch.h"
#include "support/EventLoop.h"
#include "support/Gate.h"
#include "support/fakes/FakeDictationControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

namespace qm {
namespace {

using test::FakeDictationPermissions;

// Lets every read already started on `reads`, a pool of one thread, answer,
// and its answer reach the main thread: a marker queued behind the reads runs
// once they have ended, and is handed back after their answers.
void readsAnswered(WorkPool& reads)
{
    QObject owner;
    bool marked = false;
    reads.start(&owner, [](std::stop_token) {}, [&] { marked = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(marked));
    test::drainMainThread();
}

// Waits for the reads still running and runs their answers; `reads` starts
// nothing after.
void lastReadsAnswered(WorkPool& reads)
{
    reads.drain();
    test::drainMainThread();
}

TEST(PermissionsStepModel, StatusLineAndButtonsFollowThePermissions)
{
    struct Case {
        bool accessibilityMissing;
        bool microphoneMissing;
        bool restart;
        bool hasPage;
        const char* status;
        bool accessibilityButton;
        bool hint;
        bool atSpiOff = false;
        MicrophoneReach reach = MicrophoneReach::available;
        const char* microphoneHint = "";
    };
    const Case cases[] = {
        {true, true, false, true, "missing", true, false},
        {false, true, false, true, "missing", false, false},
        {false, false, false, true, "allSet", false, false},
        {false, false, true, true, "restart", false, false},
        {true, false, true, true, "restart", true, false},
        // A desktop without a page to open: no button, a hint instead.
        {true, false, false, false, "missing", false, true},
        // X11 pastes without AT-SPI: no grant claimed, so no "All set" either,
        // and the unticked row says what to turn on, page or none.
        {false, false, false, false, "missing", false, true, true},
        {false, false, false, true, "missing", false, true, true},
        {false, false, true, false, "restart", false, true, true},
        // Nothing to grant, but no sound server or no microphone: the row
        // says why, and nothing claims that dictation works.
        {false, false, false, false, "microphone", false, false, false, MicrophoneReach::soundServerUnreachable,
         "The sound server is not running. Start the desktop's sound service to dictate."},
        {false, false, false, false, "microphone", false, false, false, MicrophoneReach::noMicrophone,
         "No microphone found. Connect one to dictate."},
        {false, false, false, false, "microphone", false, false, false, MicrophoneReach::unknown,
         "Checking the microphone…"},
    };
    for (const Case& c : cases) {
        FakeDictationPermissions permissions;
        permissions.accessibilityMissing = c.accessibilityMissing;
        permissions.microphoneMissing = c.microphoneMissing;
        permissions.restartNeeded = c.restart;
        permissions.hasAccessibilityPage = c.hasPage;
        permissions.assistiveTechnologiesOff = c.atSpiOff;
        permissions.reach = c.reach;
        OnboardingContext context;
        context.permissions = &permissions;
        PermissionsStepModel step(context);
        EXPECT_EQ(step.status(), QString::fromUtf8(c.status));
        EXPECT_EQ(step.showsAccessibilityButton(), c.accessibilityButton) << c.status;
        EXPECT_EQ(!step.accessibilityHint().isEmpty(), c.hint) << c.status;
        EXPECT_EQ(step.accessibilityGranted(), !c.accessibilityMissing && !c.atSpiOff) << c.status;
        EXPECT_EQ(step.microphoneGranted(), !c.microphoneMissing && c.reach == MicrophoneReach::available)
            << c.status;
        EXPECT_EQ(step.showsMicrophoneButton(), c.microphoneMissing) << c.status;
        EXPECT_EQ(step.microphoneHint(), QString::fromUtf8(c.microphoneHint)) << c.status;
        // "All set" exactly when both rows are ticked and no restart is pending.
        EXPECT_EQ(step.statusText().startsWith(u"All set"_qs),
                  step.accessibilityGranted() && step.microphoneGranted() && !c.restart)
            << c.status;
        // An unticked row offers a button or says why.
        EXPECT_TRUE(step.accessibilityGranted() || step.showsAccessibilityButton()
                    || !step.accessibilityHint().isEmpty())
            << c.status;
        EXPECT_TRUE(step.microphoneGranted() || step.showsMicrophoneButton() || !step.microphoneHint().isEmpty())
            << c.status;
        // The main window shows no list of what is missing: the line never sends the user there.
        EXPECT_FALSE(step.statusText().contains(u"Home"_qs)) << c.status;
    }
}

TEST(PermissionsStepModel, TrayNoteShowsOnlyOnADesktopWithoutATray)
{
    OnboardingContext context;
    PermissionsStepModel withTray(context);
    EXPECT_TRUE(withTray.trayNote().isEmpty());
    context.trayAvailable = [] { return false; };
    PermissionsStepModel withoutTray(context);
    EXPECT_TRUE(withoutTray.trayNote().contains(u"StatusNotifier"_qs));
}

TEST(PermissionsStepModel, EnteringTheStepReadsThePermissionsThenTheMicrophone)
{
    FakeDictationPermissions permissions;
    OnboardingContext context;
    context.permissions = &permissions;
    OnboardingModel flow(context);
    flow.appear(0);
    flow.applicationActivated(); // not on the permissions step: nothing read
    EXPECT_TRUE(permissions.calls.isEmpty());
    flow.next();
    EXPECT_EQ(permissions.calls, QStringList({u"refreshPermissionStatus"_qs, u"refreshMicrophoneStatus"_qs}));
    flow.applicationActivated();
    EXPECT_EQ(permissions.calls.last(), u"refreshPermissionStatus"_qs);
    EXPECT_EQ(permissions.calls.size(), 3);

    QSignalSpy changed(flow.permissions(), &PermissionsStepModel::changed);
    permissions.accessibilityMissing = true;
    permissions.publish();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(flow.permissions()->accessibilityGranted());
}

class RecordingRelaunch final : public ApplicationRelaunch {
public:
    int count = 0;
    void relaunch() override { ++count; }
};

TEST(LinuxDictationPermissions, AccessibilityFollowsAtSpiAndTheMicrophoneNeedsNothing)
{
    std::atomic<bool> enabled = false;
    auto relaunch = std::make_shared<RecordingRelaunch>();
    WorkPool reads;
    LinuxDictationPermissions permissions(reads, relaunch, [&] { return enabled.load(); });
    int changes = 0;
    permissions.setChangeHandler([&] { ++changes; });
    EXPECT_FALSE(permissions.needsMicrophone());
    EXPECT_FALSE(permissions.needsRestartForPermissions());
    EXPECT_FALSE(permissions.canOpenAccessibilitySettings());
    EXPECT_TRUE(permissions.needsAccessibility()); // not known to be on yet

    permissions.refreshPermissionStatus();
    readsAnswered(reads);
    EXPECT_TRUE(permissions.needsAccessibility());
    EXPECT_EQ(changes, 0); // same answer: no change

    enabled = true;
    permissions.openAccessibilitySettings(); // reads again
    ASSERT_TRUE(QM_PUMP_UNTIL(changes == 1));
    EXPECT_FALSE(permissions.needsAccessibility());

    permissions.relaunch();
    EXPECT_EQ(relaunch->count, 1);
}

// The sound server is asked on a worker: unknown until it answers, asked
// again when the permissions are read again (the user started it meanwhile).
TEST(LinuxDictationPermissions, TheMicrophoneIsReachableOnlyWhenTheSoundServerSaysSo)
{
    std::atomic<MicrophoneReach> server = MicrophoneReach::soundServerUnreachable;
    WorkPool reads;
    test::FakeDictationControl controller;
    LinuxDictationPermissions permissions(reads, nullptr, [] { return true; }, &controller,
                                          [&] { return server.load(); });
    int changes = 0;
    permissions.setChangeHandler([&] { ++changes; });
    EXPECT_EQ(permissions.microphoneReach(), MicrophoneReach::unknown);
    permissions.refreshMicrophoneStatus();
    readsAnswered(reads);
    EXPECT_EQ(permissions.microphoneReach(), MicrophoneReach::soundServerUnreachable);
    EXPECT_EQ(changes, 1);
    server = MicrophoneReach::available;
    permissions.refreshPermissionStatus();
    readsAnswered(reads);
    EXPECT_EQ(permissions.microphoneReach(), MicrophoneReach::available);
    EXPECT_EQ(changes, 2);

    // Without a probe nothing is asked and the microphone counts as there.
    LinuxDictationPermissions unprobed(reads, nullptr, [] { return true; });
    EXPECT_EQ(unprobed.microphoneReach(), MicrophoneReach::available);
}

TEST(LinuxDictationPermissions, OverTheControllerItAnswersWithTheControllersFlags)
{
    // The controller counts the paste keystroke and the key monitor too: with
    // AT-SPI off it may still need nothing, and the first-run flow must say so.
    test::FakeDictationControl controller;
    auto relaunch = std::make_shared<RecordingRelaunch>();
    WorkPool reads;
    LinuxDictationPermissions permissions(reads, relaunch, [] { return false; }, &controller);
    int changes = 0;
    permissions.setChangeHandler([&] { ++changes; });
    EXPECT_FALSE(permissions.needsAccessibility());
    controller.setPermissions(true, false);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(permissions.needsAccessibility());
    controller.setPermissions(false, true);
    EXPECT_TRUE(permissions.needsRestartForPermissions());

    permissions.refreshPermissionStatus();
    EXPECT_EQ(controller.calls(), QStringList{QStringLiteral("dictation.requestAccessibility")});
    permissions.relaunch();
    EXPECT_EQ(relaunch->count, 0) << "the controller relaunches";
}

// The first read hangs on a slow bus and times out ("off") after the user has
// turned assistive technologies on and a second read said so: the late answer
// must not turn the row back to missing.
TEST(LinuxDictationPermissions, ALateAnswerOfAnOlderReadIsDropped)
{
    std::atomic<int> calls = 0;
    test::Gate slowBus;
    // The first read holds its thread while the second is answered.
    WorkPool reads(2);
    LinuxDictationPermissions permissions(reads, nullptr, [&] {
        if (calls++ == 0) {
            slowBus.pass();
            return false;
        }
        return true;
    });
    permissions.refreshPermissionStatus();
    ASSERT_TRUE(slowBus.waitForHeld(1)); // the slow read has begun
    permissions.refreshPermissionStatus();
    ASSERT_TRUE(QM_PUMP_UNTIL(!permissions.needsAccessibility()));
    slowBus.open();
    lastReadsAnswered(reads);
    EXPECT_FALSE(permissions.needsAccessibility());
}

TEST(LinuxDictationPermissions, AnAnswerArrivingAfterTheObjectIsGoneChangesNothing)
{
    std::atomic<bool> answered = false;
    test::Gate slowBus;
    // Outlives the object, as the application's pool does.
    WorkPool reads;
    {
        LinuxDictationPermissions permissions(reads, nullptr, [&] {
            slowBus.pass();
            answered = true;
            return true;
        });
        permissions.setChangeHandler([] { ADD_FAILURE() << "handler of a destroyed object"; });
        permissions.refreshPermissionStatus();
        ASSERT_TRUE(slowBus.waitForHeld(1));
    }
    slowBus.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(answered.load()));
    lastReadsAnswered(reads);
}

} // namespace
} // namespace qm
