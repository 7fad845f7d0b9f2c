// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "core/ProductHealthConsent.h"
#include "models/adaptive/SetupError.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/adaptive/LiveAdaptiveSetupReporting.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeProductHealthControl.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <system_error>

namespace qm {
namespace {

// User defaults in which the user gave both product-health consents.
struct ConsentedDefaults : InMemoryUserDefaults {
    // The base class is complete when this body runs, so the consents can be stored in the object
    // itself. The tests pass it to the reporting, which keeps them independent of the consents in
    // the standard user defaults.
    ConsentedDefaults()
    {
        ProductHealthConsent::set(ProductHealthConsent::Channel::diagnostics, true, *this);
        ProductHealthConsent::set(ProductHealthConsent::Channel::usage, true, *this);
    }
};

TEST(LiveAdaptiveSetupReporting, ReportsReachProductHealthAfterTheCallerReturns)
{
    auto health = std::make_shared<test::FakeProductHealthControl>();
    ConsentedDefaults defaults;
    LiveAdaptiveSetupReporting reporting([health] { return health; }, defaults);
    // Both reports are made before the event loop runs again. The journal must still be empty
    // after them, which a direct call into product health would break; draining the main thread
    // then lets them through.
    reporting.recordEvent(u"setup.started"_qs, {{u"seconds"_qs, 1.5}}, {{u"tier"_qs, u"balanced16"_qs}});
    reporting.reportModelReady();
    EXPECT_TRUE(health->journal()->isEmpty()) << "the caller never waits for the record";

    test::drainMainThread();
    // This is an assertion rather than an expectation because the next line reads the first
    // element, which must exist.
    ASSERT_EQ(health->events.size(), 1);
    EXPECT_EQ(health->events[0], (test::FakeProductHealthControl::Event{u"setup.started"_qs,
                                                                        {{u"seconds"_qs, 1.5}},
                                                                        {{u"tier"_qs, u"balanced16"_qs}}}));
    EXPECT_EQ(health->modelsReady, 1);
}

TEST(LiveAdaptiveSetupReporting, FailuresAreReportedUnderTheirCodeAndCancellationsNot)
{
    auto health = std::make_shared<test::FakeProductHealthControl>();
    ConsentedDefaults defaults;
    LiveAdaptiveSetupReporting reporting([health] { return health; }, defaults);
    // Three failures go in and two come out: the cancellation leaves no entry, the setup error
    // coded `model.unsupported` becomes `engineFailed`, and the system error for a full disk
    // becomes `storageFull`.
    reporting.reportOperationFailure(std::make_exception_ptr(CancellationError()));
    reporting.reportOperationFailure(std::make_exception_ptr(SetupError(u"No"_qs, u"model.unsupported"_qs)));
    reporting.reportOperationFailure(
        std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::no_space_on_device))));
    test::drainMainThread();
    using Failure = std::pair<FeedbackContext, FeedbackErrorCode>;
    // The list comparison also fixes the order, so the failures must arrive in the order they were
    // reported.
    EXPECT_EQ(health->failures, (QList<Failure>{{FeedbackContext::onboarding, FeedbackErrorCode::engineFailed},
                                                {FeedbackContext::onboarding, FeedbackErrorCode::storageFull}}));
}

} // namespace
} // namespace qm
