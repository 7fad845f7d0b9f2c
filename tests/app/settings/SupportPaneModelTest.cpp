// SPDX-License-Identifier: GPL-3.0-or-later
#include "SupportPaneModel.h"
#include "health/ProductHealthHarness.h"
#include "support/fakes/FakeHelpWindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Switching a consent on stores the current revision under its key; off
// removes the key and drops what that channel had waiting.
TEST(SupportPaneModel, TheConsentsStoreTheRevisionAndWithdrawingRemovesTheKey)
{
    test::ProductHealthHarness h;
    ProductHealth& health = h.make(false);
    SupportPaneModel model({.health = &health});
    EXPECT_FALSE(model.diagnosticsConsent());
    EXPECT_FALSE(model.usageConsent());

    QSignalSpy changed(&model, &SupportPaneModel::consentChanged);
    model.setDiagnosticsConsent(true);
    model.setUsageConsent(true);
    EXPECT_GE(changed.count(), 2);
    EXPECT_EQ(h.defaults.string(u"productHealth.diagnosticsConsent.v1"_qs), u"2026-09-28-v1"_qs);
    EXPECT_EQ(h.defaults.string(u"productHealth.usageConsent.v1"_qs), u"2026-09-28-v1"_qs);
    EXPECT_TRUE(model.diagnosticsConsent());

    health.recordFailure(FeedbackContext::dictation, FeedbackErrorCode::engineFailed);
    ASSERT_FALSE(health.recentDiagnostics().isEmpty());
    model.setDiagnosticsConsent(false);
    EXPECT_FALSE(h.defaults.contains(u"productHealth.diagnosticsConsent.v1"_qs));
    EXPECT_FALSE(model.diagnosticsConsent());
    EXPECT_TRUE(health.recentDiagnostics().isEmpty()) << "withdrawing drops the channel's pending reports";
    EXPECT_TRUE(model.usageConsent());
}

TEST(SupportPaneModel, OpenSupportOpensTheHelpWindowForAGeneralQuestion)
{
    test::ProductHealthHarness h;
    test::FakeHelpWindowControl help;
    SupportPaneModel model({.health = &h.make(false), .helpWindow = &help});
    EXPECT_TRUE(model.canOpenSupport());
    model.openSupport();
    EXPECT_EQ(help.openedWith, QList<FeedbackContext>{FeedbackContext::general});

    SupportPaneModel without({.health = &h.make(false)});
    EXPECT_FALSE(without.canOpenSupport());
    EXPECT_FALSE(without.privacyAvailable());
}

} // namespace
} // namespace qm
