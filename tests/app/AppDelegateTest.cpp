#include "app/AppDelegate.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace qm {
namespace {

using Reply = AppDelegate::TerminateReply;

// A quit sequence whose notes flush and engine drain the test answers by hand.
struct QuitFixture {
    QStringList calls;
    QStringList alerts;
    int terminations = 0;
    std::function<void(bool)> pendingFlush;
    std::function<void()> pendingShutdown;

    AppDelegate::Services services()
    {
        AppDelegate::Services s;
        s.flushEvidenceEdits = [this](std::function<void(bool)> done) {
            calls << QStringLiteral("flushEvidenceEdits");
            pendingFlush = std::move(done);
        };
        s.prepareLanguageModelForTermination = [this] { calls << QStringLiteral("prepareForTermination"); };
        s.stopResourcePressureMonitor = [this] { calls << QStringLiteral("stopPressureMonitor"); };
        s.shutdownLanguageModel = [this](std::function<void()> done) {
            calls << QStringLiteral("shutdown");
            pendingShutdown = std::move(done);
        };
        s.terminateOwnedSpeechServer = [this] { calls << QStringLiteral("terminateOwnedSpeechServer"); };
        s.showAlert = [this](const QString& title, const QString& message, const QString& button) {
            alerts << title << message << button;
        };
        s.terminate = [this] { ++terminations; };
        return s;
    }

    void answerFlush(bool saved)
    {
        ASSERT_TRUE(test::waitUntil([&] { return bool(pendingFlush); }));
        std::exchange(pendingFlush, nullptr)(saved);
    }
};

TEST(AppDelegate, QuitSavesNotesThenShutsTheEngineDownInOrder)
{
    QuitFixture fixture;
    AppDelegate delegate(fixture.services());
    QSignalSpy replies(&delegate, &AppDelegate::replyToApplicationShouldTerminate);

    EXPECT_EQ(delegate.applicationShouldTerminate(), Reply::terminateLater);
    fixture.answerFlush(true);
    ASSERT_TRUE(test::waitUntil([&] { return bool(fixture.pendingShutdown); }));
    EXPECT_TRUE(replies.isEmpty()) << "the answer waits for the engine's drain";
    std::exchange(fixture.pendingShutdown, nullptr)();
    ASSERT_TRUE(test::waitUntil([&] { return replies.count() == 1; }));

    EXPECT_TRUE(replies.at(0).at(0).toBool());
    EXPECT_EQ(fixture.calls,
              (QStringList{"flushEvidenceEdits", "prepareForTermination", "stopPressureMonitor", "shutdown"}));
    EXPECT_TRUE(fixture.alerts.isEmpty());
    EXPECT_TRUE(delegate.isShutdownComplete());
    EXPECT_EQ(delegate.applicationShouldTerminate(), Reply::terminateNow);
}

TEST(AppDelegate, FailedNotesSaveCancelsTheQuitWithOneAlertAndTheNextQuitRetries)
{
    QuitFixture fixture;
    AppDelegate delegate(fixture.services());
    QSignalSpy replies(&delegate, &AppDelegate::replyToApplicationShouldTerminate);

    delegate.requestQuit();
    // A second request while the sequence runs neither restarts the save nor shows a second alert.
    ASSERT_TRUE(test::waitUntil([&] { return bool(fixture.pendingFlush); }));
    EXPECT_EQ(delegate.applicationShouldTerminate(), Reply::terminateLater);
    delegate.requestQuit();
    fixture.answerFlush(false);
    ASSERT_TRUE(test::waitUntil([&] { return replies.count() == 1; }));
    test::processEvents();

    EXPECT_FALSE(replies.at(0).at(0).toBool());
    EXPECT_EQ(fixture.calls.count(QStringLiteral("flushEvidenceEdits")), 1);
    EXPECT_FALSE(fixture.calls.contains(QStringLiteral("prepareForTermination")));
    EXPECT_EQ(fixture.alerts, (QStringList{"Notes could not be saved.",
                                           "Your edits are kept in the app. Retry saving before quitting.", "OK"}));
    EXPECT_EQ(fixture.terminations, 0);
    EXPECT_FALSE(delegate.isShutdownRunning());

    delegate.requestQuit();
    fixture.answerFlush(true);
    ASSERT_TRUE(test::waitUntil([&] { return bool(fixture.pendingShutdown); }));
    std::exchange(fixture.pendingShutdown, nullptr)();
    ASSERT_TRUE(test::waitUntil([&] { return fixture.terminations == 1; }));
    EXPECT_EQ(fixture.calls.count(QStringLiteral("flushEvidenceEdits")), 2);
    EXPECT_EQ(fixture.alerts.size(), 3);
}

TEST(AppDelegate, QuitWithoutTheNotesAndEngineSubsystemsTerminatesAtOnce)
{
    QuitFixture fixture;
    AppDelegate::Services services;
    services.terminate = [&] { ++fixture.terminations; };
    AppDelegate delegate(services);
    delegate.requestQuit();
    ASSERT_TRUE(test::waitUntil([&] { return fixture.terminations == 1; }));
    delegate.requestQuit();
    EXPECT_EQ(fixture.terminations, 2) << "after the sequence completed a quit terminates now";
}

TEST(AppDelegate, TerminationStopsThePressureMonitorAndTheOwnedSpeechServer)
{
    QuitFixture fixture;
    AppDelegate delegate(fixture.services());
    delegate.applicationWillTerminate();
    EXPECT_EQ(fixture.calls, (QStringList{"stopPressureMonitor", "terminateOwnedSpeechServer"}));
}

TEST(AppDelegate, ReopenBringsTheWindowOnlyWhenNoneIsVisible)
{
    int broughtForward = 0;
    AppDelegate::Services services;
    services.bringMainWindowToFront = [&] { ++broughtForward; };
    AppDelegate delegate(services);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(true));
    EXPECT_EQ(broughtForward, 0);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
    EXPECT_EQ(broughtForward, 1);
    EXPECT_FALSE(AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
}

} // namespace
} // namespace qm
