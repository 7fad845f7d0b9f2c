// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/ProductHealthHarness.h"

#include "health/BetaTelemetry.h"
#include "health/FeedbackHTTPTransport.h"
#include "health/ProductHealthCrashMarker.h"
#include "health/crash/CrashReporter.h"
#include "support/WiringFault.h"
#include "support/https/HttpsTestServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

namespace qm {
namespace {

using test::ProductHealthHarness;
using namespace std::chrono_literals;

// Counts over the whole queue. A payload stays queued while it is being sent, so an item in flight
// is counted too.
int countOf(const QList<FeedbackQueueItem>& queue, std::optional<FeedbackChannel> channel)
{
    return static_cast<int>(
        std::ranges::count_if(queue, [&](const FeedbackQueueItem& item) { return item.payload.channel() == channel; }));
}

// A health object made without the settings or the clock it works with is a
// wiring fault named after it, never one that reads the user's own store.
TEST(HealthWiringTest, AnObjectMadeWithoutItsSettingsOrClockSaysWhichOneItLacks)
{
    // Only the harness's folder, settings, transport and clock are used here. make() is not
    // called, so the objects built by the cases below are the only ones.
    ProductHealthHarness h;
    // Each product health case copies this set and clears one pointer, so the fault can come from
    // that pointer alone. The metadata and wall time callbacks are left out, and the expected
    // texts show that their absence is not reported first.
    const ProductHealth::Options full{.defaults = &h.defaults,
                                      .storePath = h.storePath(),
                                      .crashDirectory = h.crashDirectory(),
                                      .transport = h.scripted,
                                      .clock = &h.clock,
                                      .automaticallyFlush = false};
    ProductHealth::Options withoutSettings = full;
    withoutSettings.defaults = nullptr;
    ProductHealth::Options withoutClock = full;
    withoutClock.clock = nullptr;
    const QString telemetryFile = QDir(h.folder.path()).filePath(QStringLiteral("telemetry.json"));
    struct Case {
        const char* made;
        std::function<void()> make;
        std::string fault;
    };
    // Construction sits inside a callable so that it runs under wiringFaultOf and not while the
    // table is built. The last two cases lack settings simply because their initialisers don't
    // name any.
    const Case cases[] = {
        {"product health without settings", [&] { ProductHealth health(withoutSettings); },
         "ProductHealth was made without its settings"},
        {"product health without a clock", [&] { ProductHealth health(withoutClock); },
         "ProductHealth was made without its clock"},
        {"the technical record", [&] { BetaTelemetry record({.filePath = telemetryFile}); },
         "BetaTelemetry was made without its settings"},
        {"the crash reporter", [&] { CrashReporter reporter({h.crashDirectory(), telemetryFile + QStringLiteral(".log")}); },
         "CrashReporter was made without its settings"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::wiringFaultOf(c.make), c.fault) << c.made;
}

TEST(ProductHealthConsentTest, OnlyTheCurrentRevisionCountsAsConsent)
{
    InMemoryUserDefaults defaults;
    const QString key = ProductHealth::consentKey(FeedbackChannel::usage);
    // The stored values are JSON values so that a non-string can be tried as well: a plain true is
    // not the current revision and gives no consent.
    const struct {
        QJsonValue stored;
        bool consent;
    } cases[] = {{QStringLiteral("2026-09-28-v1"), true},
                 {QStringLiteral("2025-01-01-v1"), false},
                 {QStringLiteral(""), false},
                 {true, false}};
    for (const auto& c : cases) {
        defaults.setValue(key, c.stored);
        EXPECT_EQ(ProductHealth::hasConsent(FeedbackChannel::usage, defaults), c.consent) << c.stored.toString().toStdString();
        // Each channel has its own key, so whatever is stored for usage must leave diagnostics
        // without consent.
        EXPECT_FALSE(ProductHealth::hasConsent(FeedbackChannel::diagnostics, defaults));
    }
}

TEST(ProductHealthConsentTest, TheInstallationIdentityIsKeptAndABrokenOneReplaced)
{
    ProductHealthHarness h;
    ProductHealth& health = h.make();
    const QUuid first = health.installationID();
    EXPECT_EQ(health.installationID(), first);
    // Qt writes a UUID in lower case, while the stored form is upper case without braces, hence
    // the conversion before comparing.
    EXPECT_EQ(h.defaults.string(QStringLiteral("productHealth.installationID.v1")),
              first.toString(QUuid::WithoutBraces).toUpper());
    h.defaults.setString(QStringLiteral("productHealth.installationID.v1"), QStringLiteral("not-a-uuid"));
    const QUuid second = health.installationID();
    EXPECT_NE(second, first);
    // The inequality above would also hold for a null id, so this shows that the unparsable text
    // was replaced by a real identity.
    EXPECT_FALSE(second.isNull());
}

TEST(ProductHealthDeliveryTest, WithoutConsentNothingIsSentAndNoFileIsMade)
{
    test::HttpsTestServer server; // fails the test on any request
    // The HTTP transport takes the place of the scripted one, so the scripted transport sees
    // nothing here and deliveredAfter(), which counts its sends, can't be used.
    ProductHealthHarness h(std::make_shared<FeedbackHTTPTransport>(FeedbackHTTPTransport::Configuration{
        server.url(QStringLiteral("/v1/feedback")), server.certificatePem()}));
    ProductHealth& health = h.make();
    health.start();
    health.recordEvent(FeedbackEventName::modelReady, FeedbackContext::models);
    health.recordFailure(FeedbackContext::translation, FeedbackErrorCode::timeout);
    health.reportTaskSucceeded(FeedbackContext::dictation);
    health.scheduleFlush();
    // Lets work posted to the main thread run first; without it the checks could pass merely
    // because a send had not begun yet.
    test::drainMainThread();
    EXPECT_TRUE(health.queue().isEmpty());
    EXPECT_FALSE(QFile::exists(h.storePath()));
    EXPECT_TRUE(server.requests().empty());
}

TEST(ProductHealthDeliveryTest, ARunSendsTwentyAndTheNextRunTheRestThirtySecondsLater)
{
    ProductHealthHarness h;
    h.grant(FeedbackChannel::usage);
    ProductHealth& health = h.make();
    // All 24 events have the same name and context and fall at the same clock time, yet each is
    // queued: successful tasks are not throttled as modelReady is.
    for (int i = 0; i < 24; ++i)
        health.recordEvent(FeedbackEventName::taskSucceeded, FeedbackContext::dictation, 1200);
    EXPECT_EQ(h.scripted->sentCount(), 0u); // nothing before start
    health.start();                        // adds the launch report: 25 in all
    ASSERT_TRUE(h.deliveredAfter(20));
    // The wake timer must already be asleep on the manual clock before time moves. If it went to
    // sleep after the advance, its delay would count from the later time and the 29 and 1 second
    // steps would miss it.
    ASSERT_TRUE(QM_PUMP_UNTIL(h.clock.sleepers() == 1));
    EXPECT_EQ(h.scripted->sentCount(), 20u);
    EXPECT_EQ(health.queue().size(), 5);
    // One second short of the pause: the remaining 5 reports must stay put until the next step
    // completes 30 seconds.
    h.advance(29s);
    test::drainMainThread();
    EXPECT_EQ(h.scripted->sentCount(), 20u);
    h.advance(1s);
    ASSERT_TRUE(h.deliveredAfter(25));
    ASSERT_TRUE(QM_PUMP_UNTIL(health.queue().isEmpty()));
    EXPECT_EQ(health.history().size(), 25);
}

TEST(ProductHealthDeliveryTest, TicketsGoBeforeOlderReports)
{
    ProductHealthHarness h;
    h.grant(FeedbackChannel::diagnostics);
    ProductHealth& health = h.make();
    // Both items are queued before start(), so neither can leave before the other is there. The
    // failure report is the older one, and the ticket must still go first.
    health.recordFailure(FeedbackContext::translation, FeedbackErrorCode::timeout);
    const FeedbackTicket ticket = test::validTicket();
    health.submit(ticket);
    health.start();
    ASSERT_TRUE(h.deliveredAfter(2));
    EXPECT_EQ(h.scripted->sent()[0].id(), ticket.id);
    ASSERT_TRUE(QM_PUMP_UNTIL(health.history().size() == 2));
    EXPECT_TRUE(health.history()[0].isTicket);
    EXPECT_EQ(health.history()[0].context, FeedbackContext::dictation);
    EXPECT_EQ(health.history()[1].channel, FeedbackChannel::diagnostics);
}

TEST(ProductHealthDeliveryTest, FailuresBackOffAndStop)
{
    ProductHealthHarness h;
    ProductHealth& health = h.make();
    // Eight failures cover the first attempt and the seven retries that follow the delays below.
    h.scripted->failNext(FeedbackTransportFailure::offline, 8);
    health.submit(test::validTicket());
    health.start();
    // The delay after attempt n is 30 × 2^(n−1) seconds: 30 after the first, 60 after the second,
    // 1920 after the seventh. The eighth failure gets no further delay but stops the item.
    const qint64 expectedDelays[] = {30, 60, 120, 240, 480, 960, 1920};
    for (qint64 delay : expectedDelays) {
        // Waits for both the recorded failure and the sleeping timer, since advancing the clock
        // before the timer sleeps would not wake it.
        ASSERT_TRUE(QM_PUMP_UNTIL(h.clock.sleepers() == 1 && health.queue().first().failure.has_value()));
        // A copy, because the attempt count from before the advance is compared with the queue's
        // new one below.
        const FeedbackQueueItem item = health.queue().first();
        EXPECT_EQ(item.failure, FeedbackDeliveryProblem::offline);
        EXPECT_FALSE(item.stopped);
        EXPECT_EQ(h.now().secsTo(item.nextAttemptAt), delay) << item.attempts;
        h.advance(std::chrono::seconds(delay));
        // The old failure stays on the item while it is retried, so only the higher attempt count
        // shows that the next try has ended. Without this wait the next round could read the
        // previous state again.
        ASSERT_TRUE(QM_PUMP_UNTIL(health.queue().first().attempts == item.attempts + 1));
    }
    EXPECT_TRUE(health.queue().first().stopped);
    EXPECT_EQ(health.queue().first().attempts, 8);

    // "Retry sending" re-arms it, keeping the last failure on show until it goes.
    h.scripted->failNext(FeedbackTransportFailure::rejected);
    health.retryPending();
    // Retrying starts the count anew: one attempt after the eight before, not nine. A rejection
    // stops the item at once, with no back-off.
    ASSERT_TRUE(QM_PUMP_UNTIL(health.queue().first().attempts == 1));
    EXPECT_TRUE(health.queue().first().stopped);
    EXPECT_EQ(health.queue().first().failure, FeedbackDeliveryProblem::rejected);

    h.scripted->failNext(FeedbackTransportFailure::rateLimited);
    health.retryPending();
    // Waits on the failure and not on the attempts, which were already 1 after the rejection.
    // Being rate limited puts the next try an hour away even on a first attempt, instead of 30
    // seconds.
    ASSERT_TRUE(QM_PUMP_UNTIL(health.queue().first().failure == FeedbackDeliveryProblem::rateLimited));
    EXPECT_EQ(h.now().secsTo(health.queue().first().nextAttemptAt), 3600);
    EXPECT_FALSE(health.queue().first().stopped);
}

TEST(ProductHealthDeliveryTest, WithdrawingUsageMidSendDropsUsageReportsAndKeepsTickets)
{
    ProductHealthHarness h;
    h.grant(FeedbackChannel::usage);
    ProductHealth& health = h.make();
    h.scripted->holdNext();
    health.start(); // the launch report is being sent and held
    ASSERT_TRUE(QM_PUMP_UNTIL(h.scripted->holding()));
    // The id can be dereferenced because a transport that is holding means a send is in flight.
    const QUuid launch = *health.sendingID();
    health.recordEvent(FeedbackEventName::taskSucceeded, FeedbackContext::dictation);
    const FeedbackTicket ticket = test::validTicket();
    health.submit(ticket);
    // The launch report, held but still queued, and the event just recorded; the ticket is not
    // counted as usage.
    EXPECT_EQ(countOf(health.queue(), FeedbackChannel::usage), 2);

    // No release() is needed afterwards: holdNext() holds a single send, so the ticket's send
    // passes straight through once the launch report's token is stopped.
    health.setConsent(FeedbackChannel::usage, false);
    // The held send was abandoned; delivery goes on with the ticket.
    EXPECT_NE(health.sendingID(), launch);
    EXPECT_EQ(countOf(health.queue(), FeedbackChannel::usage), 0);
    // The ticket is the only entry: the abandoned launch report leaves no receipt.
    ASSERT_TRUE(QM_PUMP_UNTIL(health.history().size() == 1));
    EXPECT_EQ(health.history().first().id, ticket.id);
    // Withdrawing removes the key altogether instead of storing another value.
    EXPECT_FALSE(h.defaults.contains(ProductHealth::consentKey(FeedbackChannel::usage)));
}

// Product health going away stops what its pool runs and waits for it: a
// held send ends as cancelled, and a sleeping wake timer leaves the clock,
// both before the destructor returns. Nothing is recorded for the send, so the
// ticket is still queued when the store is read again.
TEST(ProductHealthDeliveryTest, GoingAwayStopsAHeldSendOrASleepingWakeTimerAndWaitsForIt)
{
    for (const bool heldSend : {true, false}) {
        SCOPED_TRACE(heldSend ? "a held send" : "a sleeping wake timer");
        ProductHealthHarness h;
        ProductHealth& health = h.make();
        // A held send keeps the pool busy in the transport; an offline failure instead leaves a
        // retry timer sleeping on the clock.
        if (heldSend)
            h.scripted->holdNext();
        else
            h.scripted->failNext(FeedbackTransportFailure::offline);
        const QUuid ticket = health.submit(test::validTicket());
        health.start();
        if (heldSend)
            ASSERT_TRUE(QM_PUMP_UNTIL(h.scripted->holding()));
        else
            ASSERT_TRUE(QM_PUMP_UNTIL(h.clock.sleepers() == 1));
        // The transport and the clock belong to the harness and outlive the object. They are
        // checked right after this without pumping, which shows that the destructor itself did the
        // waiting.
        h.health.reset();
        EXPECT_FALSE(h.scripted->holding());
        EXPECT_EQ(h.clock.sleepers(), 0);
        test::drainMainThread();
        // Opens the same store file without automatic flushing, so the ticket is read back and not
        // sent.
        const ProductHealth& reread = h.make(false);
        ASSERT_EQ(reread.queue().size(), 1);
        EXPECT_EQ(reread.queue().first().id(), ticket);
        EXPECT_TRUE(reread.history().isEmpty());
    }
}

TEST(ProductHealthDeliveryTest, GrantingUsageQueuesOneLaunchReportPerProcess)
{
    ProductHealthHarness h;
    ProductHealth& health = h.make(false);
    health.start();
    EXPECT_TRUE(health.queue().isEmpty());
    health.setConsent(FeedbackChannel::usage, true);
    EXPECT_EQ(h.defaults.string(ProductHealth::consentKey(FeedbackChannel::usage)), QStringLiteral("2026-09-28-v1"));
    EXPECT_EQ(health.queue().size(), 1);
    // Withdrawing drops the queued launch report, and granting again does not bring it back,
    // because this object has already made its one report.
    health.setConsent(FeedbackChannel::usage, false);
    health.setConsent(FeedbackChannel::usage, true);
    EXPECT_TRUE(health.queue().isEmpty());
    health.setConsent(FeedbackChannel::diagnostics, true);
    EXPECT_TRUE(health.queue().isEmpty());
}

TEST(ProductHealthDeliveryTest, EventsAreThrottledPerKey)
{
    ProductHealthHarness h;
    h.grant(FeedbackChannel::usage);
    h.grant(FeedbackChannel::diagnostics);
    ProductHealth& health = h.make(false);
    health.recordEvent(FeedbackEventName::modelReady, FeedbackContext::models);
    h.advance(10min);
    health.recordEvent(FeedbackEventName::modelReady, FeedbackContext::models);
    EXPECT_EQ(health.queue().size(), 1);
    // Now 31 minutes after the queued event, so the key is free again; at 10 minutes it was not.
    h.advance(21min);
    health.recordEvent(FeedbackEventName::modelReady, FeedbackContext::models);
    EXPECT_EQ(health.queue().size(), 2);

    // A cancellation is not recorded. Of the next three failures the repeated timeout, 20 seconds
    // on, is held back, while the network error has a key of its own: 2 + 2 = 4.
    health.recordFailure(FeedbackContext::translation, FeedbackErrorCode::cancelled);
    health.recordFailure(FeedbackContext::translation, FeedbackErrorCode::timeout);
    h.advance(20s);
    health.recordFailure(FeedbackContext::translation, FeedbackErrorCode::timeout);
    health.recordFailure(FeedbackContext::translation, FeedbackErrorCode::network);
    EXPECT_EQ(health.queue().size(), 4);
    // 40 seconds after the first timeout another one is accepted, which makes 5 queued and 3
    // recent diagnostics.
    h.advance(20s);
    health.recordFailure(FeedbackContext::translation, FeedbackErrorCode::timeout);
    EXPECT_EQ(health.queue().size(), 5);
    EXPECT_EQ(health.recentDiagnostics().size(), 3);

    // Durations are clamped, not refused: −5 becomes 0 and 90,000,000 becomes 86,400,000 ms, which
    // is 24 hours. The operationFailed event adds nothing, so the queue grows from 5 to 7.
    health.recordEvent(FeedbackEventName::taskSucceeded, FeedbackContext::dictation, -5);
    health.recordEvent(FeedbackEventName::taskSucceeded, FeedbackContext::dictation, 90'000'000);
    health.recordEvent(FeedbackEventName::operationFailed, FeedbackContext::dictation);
    ASSERT_EQ(health.queue().size(), 7);
    EXPECT_EQ(health.queue()[5].payload.batch()->events.first().durationMs, 0);
    EXPECT_EQ(health.queue()[6].payload.batch()->events.first().durationMs, 86'400'000);
}

TEST(ProductHealthDeliveryTest, StartActsOnceAndMakesNoFileWithoutConsent)
{
    ProductHealthHarness h;
    ProductHealth& health = h.make();
    health.start();
    health.start();
    test::drainMainThread();
    EXPECT_FALSE(QFile::exists(h.storePath()));
    EXPECT_EQ(h.scripted->sentCount(), 0u);
}

TEST(ProductHealthCrashScanTest, MarkersBecomeCrashReportsAndTheirFilesGo)
{
    ProductHealthHarness h;
    h.grant(FeedbackChannel::diagnostics);
    const QString fresh = ProductHealthCrashMarker::crashFingerprint(CrashMarkerKind::operatingSystem, {}, 11);
    ProductHealthCrashMarker::recordCrashMarker(CrashMarkerKind::operatingSystem, {}, 11, h.crashDirectory(),
                                                h.defaults, h.now().addSecs(-60));
    ProductHealthCrashMarker::recordCrashMarker(CrashMarkerKind::range, {}, {}, h.crashDirectory(), h.defaults,
                                                h.now().addDays(-31));
    const auto markers = ProductHealthCrashMarker::loadCrashMarkers(h.crashDirectory());
    ASSERT_EQ(markers.size(), 2);
    // Markers load oldest first, whatever order they were written in, so the one from a minute ago
    // is second. It is copied now because start() removes the files.
    const ProductHealthCrashMarker recent = markers[1].first;

    ProductHealth& health = h.make(false);
    health.start();
    // The marker of 31 days ago is too old to be reported, but its file is removed as well, as the
    // last check shows.
    ASSERT_EQ(health.queue().size(), 1);
    const FeedbackEventBatch& report = *health.queue().first().payload.batch();
    // The batch and its event both take the marker's id, which ties the report to the crash it
    // came from.
    EXPECT_EQ(report.batchId, recent.id);
    EXPECT_EQ(report.events.first().id, recent.id);
    EXPECT_EQ(report.events.first().name, FeedbackEventName::crashRecovered);
    EXPECT_EQ(report.events.first().code, FeedbackErrorCode::unexpectedExit);
    EXPECT_EQ(report.events.first().fingerprint, fresh);
    EXPECT_TRUE(report.isValid());
    EXPECT_TRUE(ProductHealthCrashMarker::loadCrashMarkers(h.crashDirectory()).isEmpty());
}

TEST(ProductHealthCrashScanTest, WithdrawingDiagnosticsRemovesMarkersAndRecentErrorsButKeepsReceipts)
{
    ProductHealthHarness h;
    h.grant(FeedbackChannel::diagnostics);
    ProductHealth& health = h.make();
    health.recordFailure(FeedbackContext::dictation, FeedbackErrorCode::engineFailed);
    health.start();
    ASSERT_TRUE(QM_PUMP_UNTIL(health.history().size() == 1));
    const QUuid identity = health.installationID();
    // Written after start(), so the scan at start has not consumed it and withdrawing consent has
    // something to remove.
    ProductHealthCrashMarker::recordCrashMarker(CrashMarkerKind::range, {}, {}, h.crashDirectory(), h.defaults,
                                                h.now());
    ASSERT_TRUE(QDir(h.crashDirectory()).exists());
    health.setConsent(FeedbackChannel::diagnostics, false);
    EXPECT_FALSE(QDir(h.crashDirectory()).exists());
    EXPECT_TRUE(health.recentDiagnostics().isEmpty());
    // Withdrawal clears what was waiting or collected locally; the receipt of the delivered report
    // and the installation identity stay.
    EXPECT_EQ(health.history().size(), 1);
    EXPECT_EQ(health.installationID(), identity);
}

} // namespace
} // namespace qm
