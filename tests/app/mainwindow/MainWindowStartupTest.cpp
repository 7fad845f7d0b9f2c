// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "core/settings/SettingsKeys.h"
#include "support/EventLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace qm {
namespace {

using namespace std::chrono_literals;

// Drives the window's startup task over fakes whose scan, model refresh and clock move on when a
// test says so, which lets a step be held and checked before the next. The order under test is the
// inventory scan unless already verified, then the model refresh, the screen.opened record and,
// for a notice not yet seen, a pause before it appears. The notice flag lives in the process-wide
// user defaults and outlasts a test, so each test writes it before building its model.
void setNoticeShown(bool shown)
{
    SettingsKeys::betaNoticeShown.write(UserDefaults::standard(), shown);
}

QStringList screensOpened(const test::FakeProductHealthControl& health)
{
    QStringList screens;
    for (const auto& [name, numbers, tags] : health.events) {
        // Events that also carry numbers are passed over; the rest keep the order in which they
        // were recorded.
        if (name == u"screen.opened"_qs && numbers.isEmpty())
            screens << tags.value(u"screen"_qs);
    }
    return screens;
}

TEST(MainWindowStartup, WaitsForTheInventoryThenTheModelsBeforeRecordingTheScreenOnce)
{
    setNoticeShown(true);
    SettingsKeys::assistantEnabled.write(UserDefaults::standard(), true);
    test::MainWindowFixture fixture;
    // Without a verified inventory start() has to scan first; the next test leaves this flag alone
    // and sees no scan.
    fixture.setup->published.hasVerifiedInventory = false;
    MainWindowModel model(fixture.environment());
    // The spy is in place before start(), because the signal may be emitted from within the calls
    // below.
    QSignalSpy finished(model.startupTask(), &WindowStartupTask::finished);

    model.startupTask()->start();
    EXPECT_EQ(fixture.setup->scans, 1);
    EXPECT_FALSE(fixture.translationJobs->pendingRefresh) << "the models wait for the inventory";
    fixture.setup->finishScan();
    ASSERT_TRUE(fixture.translationJobs->pendingRefresh);
    EXPECT_TRUE(screensOpened(*fixture.productHealth).isEmpty()) << "the screen waits for the models";
    fixture.translationJobs->finishRefresh();

    EXPECT_EQ(screensOpened(*fixture.productHealth), QStringList{u"assistant"_qs});
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(model.startupTask()->showBetaNotice());

    // Shown again, the content starts nothing a second time.
    model.startupTask()->start();
    EXPECT_EQ(fixture.setup->scans, 1);
    EXPECT_FALSE(fixture.translationJobs->pendingRefresh);
    EXPECT_EQ(screensOpened(*fixture.productHealth).size(), 1);
}

TEST(MainWindowStartup, AVerifiedInventoryIsNotCheckedAgain)
{
    setNoticeShown(true);
    test::MainWindowFixture fixture;
    MainWindowModel model(fixture.environment());
    model.startupTask()->start();
    EXPECT_EQ(fixture.setup->scans, 0);
    EXPECT_TRUE(fixture.translationJobs->pendingRefresh);
}

TEST(MainWindowStartup, TheBetaNoticeAppearsAfterThePauseUnlessSeenMeanwhile)
{
    struct Case {
        const char* name;
        bool seenDuringPause;
        bool shown;
    };
    const Case cases[] = {{"first start", false, true}, {"seen in the meantime", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setNoticeShown(false);
        test::MainWindowFixture fixture;
        MainWindowModel model(fixture.environment());
        QSignalSpy finished(model.startupTask(), &WindowStartupTask::finished);
        model.startupTask()->start();
        fixture.translationJobs->finishRefresh();

        // The pause must have reached the clock before time moves, or the 599 ms could pass before
        // it begins.
        ASSERT_TRUE(fixture.clock.waitForSleepers(1));
        // 599 ms here and 1 ms below put the end of the pause at exactly 600 ms.
        fixture.clock.advance(599ms);
        test::drainMainThread();
        EXPECT_EQ(fixture.clock.sleepers(), 1) << "still within the pause";
        EXPECT_FALSE(model.startupTask()->showBetaNotice());
        // Written while the pause still runs, so the task has to read the flag again once it ends.
        if (c.seenDuringPause)
            setNoticeShown(true);
        fixture.clock.advance(1ms);

        ASSERT_TRUE(QM_PUMP_UNTIL(finished.count() == 1));
        EXPECT_EQ(model.startupTask()->showBetaNotice(), c.shown);
    }
}

TEST(MainWindowStartup, ANoticeAlreadySeenNeedsNoPause)
{
    setNoticeShown(true);
    test::MainWindowFixture fixture;
    MainWindowModel model(fixture.environment());
    model.startupTask()->start();
    fixture.translationJobs->finishRefresh();
    EXPECT_EQ(fixture.clock.sleepers(), 0);
    EXPECT_FALSE(model.startupTask()->showBetaNotice());
}

TEST(MainWindowStartup, AWindowClosedDuringThePauseStopsItWithoutWaiting)
{
    setNoticeShown(false);
    test::MainWindowFixture fixture;
    auto model = std::make_unique<MainWindowModel>(fixture.environment());
    model->startupTask()->start();
    fixture.translationJobs->finishRefresh();
    ASSERT_TRUE(fixture.clock.waitForSleepers(1));

    model.reset();
    // The clock has not moved, so the sleeper is gone because the model was destroyed, not because
    // its time ran out.
    EXPECT_EQ(fixture.clock.sleepers(), 0);
    // One second is past the 600 ms pause; draining then runs whatever a leftover completion may
    // have queued.
    fixture.clock.advance(1s);
    test::drainMainThread();
}

TEST(MainWindowStartup, CompletionsArrivingAfterTheWindowClosedAreDropped)
{
    setNoticeShown(true);
    test::MainWindowFixture fixture;
    fixture.setup->published.hasVerifiedInventory = false;
    auto model = std::make_unique<MainWindowModel>(fixture.environment());
    model->startupTask()->start();
    model.reset();
    // The scan completes with no model left: it must neither start a refresh nor record a screen.
    fixture.setup->finishScan();
    EXPECT_FALSE(fixture.translationJobs->pendingRefresh);
    EXPECT_TRUE(fixture.productHealth->events.isEmpty());
}

} // namespace
} // namespace qm
