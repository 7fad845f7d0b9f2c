// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/AppDelegate.h"

#include "AppTestSupport.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/fakes/FakeApplicationShell.h"
#include "support/fakes/FakeRoles.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace qm {
namespace {

using Reply = AppDelegate::TerminateReply;

// A quit sequence whose notes flush and engine drain the test answers by hand.
struct QuitFixture {
    // Must stay the first member: `context` and `shell` are initialised from it, and members are
    // built in declaration order.
    test::FakeRoles roles;
    AppContext context = roles.context();
    test::FakeApplicationShell shell{roles.journal};

    QStringList calls() const { return roles.calls(); }
    // Waits until the delegate has asked for the save, then answers it. The callback is taken out
    // of the slot before it runs, so the next call waits for a new request instead of finding the
    // old one. A failed ASSERT leaves only this helper, not the calling test.
    void answerFlush(bool saved)
    {
        ASSERT_TRUE(QM_PUMP_UNTIL(bool(roles.notes->pendingFlush)));
        std::exchange(roles.notes->pendingFlush, nullptr)(saved);
    }
    // The same handshake for the engine's drain.
    void answerShutdown()
    {
        ASSERT_TRUE(QM_PUMP_UNTIL(bool(roles.languageModel->pendingShutdown)));
        std::exchange(roles.languageModel->pendingShutdown, nullptr)();
    }
};

// Walks the successful path one answer at a time, checking that no reply goes out while a step is
// still open.
TEST(AppDelegate, QuitSavesNotesThenShutsTheEngineDownInOrder)
{
    QuitFixture fixture;
    AppDelegate delegate(fixture.context, fixture.shell);
    QSignalSpy replies(&delegate, &AppDelegate::replyToApplicationShouldTerminate);

    EXPECT_EQ(delegate.applicationShouldTerminate(), Reply::terminateLater);
    fixture.answerFlush(true);
    ASSERT_TRUE(QM_PUMP_UNTIL(bool(fixture.roles.languageModel->pendingShutdown)));
    EXPECT_TRUE(replies.isEmpty()) << "the answer waits for the engine's drain";
    fixture.answerShutdown();
    ASSERT_TRUE(QM_PUMP_UNTIL(replies.count() == 1));

    EXPECT_TRUE(replies.at(0).at(0).toBool());
    // The exact list also fixes the place of the pressure monitor's stop: after the engine is
    // prepared and before it shuts down.
    EXPECT_EQ(fixture.calls(), (QStringList{"notes.flushPendingEdits", "languageModel.prepareForTermination",
                                            "pressureMonitor.stop", "languageModel.shutdown"}));
    EXPECT_TRUE(fixture.shell.alerts.isEmpty());
    EXPECT_TRUE(delegate.isShutdownComplete());
    // With the sequence complete, asking again is answered at once and starts nothing.
    EXPECT_EQ(delegate.applicationShouldTerminate(), Reply::terminateNow);
}

// One alert adds these four strings to `shell.alerts`: title, text, the button that keeps the app,
// the button that quits. Comparing the whole list therefore also proves that there was just one
// alert.
const QStringList notesQuestion{"Notes could not be saved.",
                                "Your edits are kept in the app. Cancel to retry saving, or quit and lose the unsaved edits.",
                                "Cancel", "Quit Anyway"};

TEST(AppDelegate, FailedNotesSaveAsksOnceAndCancelKeepsTheAppForTheNextQuit)
{
    QuitFixture fixture;
    AppDelegate delegate(fixture.context, fixture.shell);
    QSignalSpy replies(&delegate, &AppDelegate::replyToApplicationShouldTerminate);

    delegate.requestQuit();
    // A second request while the sequence runs neither restarts the save nor shows a second alert.
    ASSERT_TRUE(QM_PUMP_UNTIL(bool(fixture.roles.notes->pendingFlush)));
    EXPECT_EQ(delegate.applicationShouldTerminate(), Reply::terminateLater);
    delegate.requestQuit();
    fixture.answerFlush(false);
    ASSERT_TRUE(QM_PUMP_UNTIL(bool(fixture.shell.pendingConfirmation)));
    EXPECT_TRUE(replies.isEmpty()) << "the answer waits for the user's choice";
    // False is the Cancel choice.
    std::exchange(fixture.shell.pendingConfirmation, nullptr)(false);
    ASSERT_TRUE(QM_PUMP_UNTIL(replies.count() == 1));
    // Runs what is still queued, so that a late termination or second alert would show up in the
    // checks below.
    test::drainMainThread();

    EXPECT_FALSE(replies.at(0).at(0).toBool());
    EXPECT_EQ(fixture.calls().count(QStringLiteral("notes.flushPendingEdits")), 1);
    EXPECT_FALSE(fixture.calls().contains(QStringLiteral("languageModel.prepareForTermination")));
    EXPECT_EQ(fixture.shell.alerts, notesQuestion);
    EXPECT_EQ(fixture.shell.terminations, 0);
    // The cancelled sequence must be over, otherwise the next request would be swallowed as a
    // repeat of it.
    EXPECT_FALSE(delegate.isShutdownRunning());

    delegate.requestQuit();
    fixture.answerFlush(true);
    fixture.answerShutdown();
    ASSERT_TRUE(QM_PUMP_UNTIL(fixture.shell.terminations == 1));
    // The journal keeps growing over both quits: one flush from the cancelled one and one from
    // this.
    EXPECT_EQ(fixture.calls().count(QStringLiteral("notes.flushPendingEdits")), 2);
    // Still the four strings of the first alert, because a successful save asks nothing.
    EXPECT_EQ(fixture.shell.alerts.size(), 4);
}

TEST(AppDelegate, QuitAnywayGivesUpTheUnsavedNotesAndTerminates)
{
    QuitFixture fixture;
    // Has no part in the choice itself; the number comes back in the log line checked at the end.
    fixture.roles.notes->unsaved = 3;
    AppDelegate delegate(fixture.context, fixture.shell);
    delegate.requestQuit();
    fixture.answerFlush(false);
    ASSERT_TRUE(QM_PUMP_UNTIL(bool(fixture.shell.pendingConfirmation)));
    // True is Quit Anyway, after which the sequence goes on to the engine just as it does after a
    // good save.
    std::exchange(fixture.shell.pendingConfirmation, nullptr)(true);
    fixture.answerShutdown();
    ASSERT_TRUE(QM_PUMP_UNTIL(fixture.shell.terminations == 1));
    EXPECT_TRUE(fixture.calls().contains(QStringLiteral("languageModel.prepareForTermination")));
    EXPECT_TRUE(delegate.isShutdownComplete());
    EXPECT_TRUE(test::loggedLines().contains(u"Quitting with 3 unsaved research note edits"_qs));
}

// The save is still attempted, but its failure leads straight to the engine's shutdown without an
// alert that could hold up the end of the session.
TEST(AppDelegate, ASessionQuitDoesNotWaitOnTheNotesQuestion)
{
    QuitFixture fixture;
    AppDelegate delegate(fixture.context, fixture.shell);
    delegate.requestSessionQuit();
    fixture.answerFlush(false);
    fixture.answerShutdown();
    ASSERT_TRUE(QM_PUMP_UNTIL(fixture.shell.terminations == 1));
    EXPECT_TRUE(fixture.shell.alerts.isEmpty());
}

// An empty context leaves nothing to flush or drain, so no callback has to be answered before the
// shell is told to terminate.
TEST(AppDelegate, QuitWithoutTheNotesAndEngineSubsystemsTerminatesAtOnce)
{
    AppContext nothing;
    test::FakeApplicationShell shell;
    AppDelegate delegate(nothing, shell);
    delegate.requestQuit();
    ASSERT_TRUE(QM_PUMP_UNTIL(shell.terminations == 1));
    // No events are run between this request and the check, so the second termination has to
    // happen inside the call.
    delegate.requestQuit();
    EXPECT_EQ(shell.terminations, 2) << "after the sequence completed a quit terminates now";
}

// Calls the last hook directly, without a quit sequence before it; the exact list shows that it
// neither flushes notes nor shuts down the engine.
TEST(AppDelegate, TerminationStopsThePressureMonitorAndTheOwnedSpeechServer)
{
    QuitFixture fixture;
    AppDelegate delegate(fixture.context, fixture.shell);
    delegate.applicationWillTerminate();
    EXPECT_EQ(fixture.calls(), (QStringList{"pressureMonitor.stop", "speechServer.terminateOwnedServer"}));
}

// The reopen is reported as handled in both cases; the argument, whether a window is visible,
// decides only if the shell is called. Closing the last window does not quit the app, which is how
// a reopen can find none.
TEST(AppDelegate, ReopenBringsTheWindowOnlyWhenNoneIsVisible)
{
    AppContext nothing;
    test::FakeApplicationShell shell;
    AppDelegate delegate(nothing, shell);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(true));
    EXPECT_TRUE(shell.calls().isEmpty());
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
    EXPECT_EQ(shell.calls(), QStringList{"shell.bringMainWindowToFront"});
    EXPECT_FALSE(AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
}

} // namespace
} // namespace qm
