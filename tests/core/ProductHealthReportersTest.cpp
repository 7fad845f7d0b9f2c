// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProductHealthConsent.h"
#include "core/ProductHealthReporters.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeProductHealthControl.h"

#include <gtest/gtest.h>

#include <thread>

namespace qm {
namespace {

using Channel = ProductHealthConsent::Channel;
using Failure = std::pair<FeedbackContext, FeedbackErrorCode>;

// Sends one report of each kind.
void reportAll(const std::shared_ptr<test::FakeProductHealthControl>& health, const UserDefaults& defaults)
{
    // The failure goes by the diagnostics consent and the other two by the usage consent. A row
    // granting usage alone therefore expects one ready model and one success but no failure.
    reportOperationFailure(health, FeedbackContext::dictation, FeedbackErrorCode::timeout, defaults);
    reportModelReady(health, defaults);
    reportTaskSucceeded(health, FeedbackContext::transcription, defaults);
}

// Each report needs its own channel's consent at its current revision; an
// older revision, an empty value or the other channel's consent is none.
TEST(ProductHealthReporters, EachReportNeedsItsChannelsCurrentConsent)
{
    // A null pointer leaves the key out of the store, while an empty string is stored as a value.
    // Both must read as no consent.
    const struct {
        const char* diagnostics; // null: absent
        const char* usage;
        int failures;
        int ready;
        int succeeded;
    } cases[] = {
        {nullptr, nullptr, 0, 0, 0},
        {"2026-09-28-v1", nullptr, 1, 0, 0},
        {nullptr, "2026-09-28-v1", 0, 1, 1},
        {"2026-09-28-v1", "2026-09-28-v1", 1, 1, 1},
        {"2025-01-01-v1", "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A fresh store for each row, so no consent carries over from the row before.
        InMemoryUserDefaults defaults;
        if (c.diagnostics)
            defaults.setString(ProductHealthConsent::key(Channel::diagnostics), QString::fromLatin1(c.diagnostics));
        if (c.usage)
            defaults.setString(ProductHealthConsent::key(Channel::usage), QString::fromLatin1(c.usage));
        auto health = std::make_shared<test::FakeProductHealthControl>();
        reportAll(health, defaults);
        // Reports are queued for the main thread, so the journal is still empty here even with
        // both consents given.
        EXPECT_TRUE(health->journal()->isEmpty()) << "the report reached product health before the caller returned";
        // Runs what was queued; without it the counts below would stay at zero.
        test::drainMainThread();
        const QString row = QStringLiteral("%1/%2").arg(QLatin1String(c.diagnostics ? c.diagnostics : "absent"),
                                                        QLatin1String(c.usage ? c.usage : "absent"));
        EXPECT_EQ(health->failures.size(), c.failures) << row.toStdString();
        EXPECT_EQ(health->modelsReady, c.ready) << row.toStdString();
        EXPECT_EQ(health->succeeded.size(), c.succeeded) << row.toStdString();
    }
}

// With both consents a report from a worker arrives on the main thread with
// its context and code; a cancellation never does, and a test host keeps nothing.
TEST(ProductHealthReporters, ReportsArriveOnTheMainThreadExceptCancellationsAndUnderATestHost)
{
    InMemoryUserDefaults defaults;
    ProductHealthConsent::set(Channel::diagnostics, true, defaults);
    ProductHealthConsent::set(Channel::usage, true, defaults);
    auto health = std::make_shared<test::FakeProductHealthControl>();
    std::thread([&] {
        // Sent with consent in force, so its cancelled code alone keeps it out of the failures,
        // which must hold just the dictation timeout.
        reportOperationFailure(health, FeedbackContext::speech, FeedbackErrorCode::cancelled, defaults);
        reportAll(health, defaults);
    }).join();
    // The worker has been joined by now, so everything it queued is waiting when the main thread
    // drains.
    test::drainMainThread();
    EXPECT_EQ(health->failures, (QList<Failure>{{FeedbackContext::dictation, FeedbackErrorCode::timeout}}));
    EXPECT_EQ(health->succeeded, QList<FeedbackContext>{FeedbackContext::transcription});
    EXPECT_EQ(health->modelsReady, 1);

    // The consents stay as they were and a new fake takes the reports, so the empty journal comes
    // from the environment variable.
    auto hosted = std::make_shared<test::FakeProductHealthControl>();
    qputenv("XCTestBundlePath", "/tmp/bundle.xctest");
    reportAll(hosted, defaults);
    test::drainMainThread();
    // Kept set through the drain so that delivery is covered as well as sending, then removed so
    // later tests in this process do not count as hosted.
    qunsetenv("XCTestBundlePath");
    EXPECT_TRUE(hosted->journal()->isEmpty());
}

// Consent is kept as a revision string under a key of its own channel, not as a flag. Granting
// diagnostics leaves usage ungranted.
TEST(ProductHealthConsent, GrantingStoresTheRevisionAndWithdrawingRemovesTheKey)
{
    InMemoryUserDefaults defaults;
    ProductHealthConsent::set(Channel::diagnostics, true, defaults);
    // The key is spelled out here instead of taken from key(), so a renamed key, which would lose
    // stored choices, fails the test.
    EXPECT_EQ(defaults.string(u"productHealth.diagnosticsConsent.v1"_qs), u"2026-09-28-v1"_qs);
    EXPECT_TRUE(ProductHealthConsent::isGranted(Channel::diagnostics, defaults));
    EXPECT_FALSE(ProductHealthConsent::isGranted(Channel::usage, defaults));
    ProductHealthConsent::set(Channel::diagnostics, false, defaults);
    EXPECT_FALSE(defaults.contains(u"productHealth.diagnosticsConsent.v1"_qs));
}

} // namespace
} // namespace qm
