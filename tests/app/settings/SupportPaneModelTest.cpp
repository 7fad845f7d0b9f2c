// SPDX-License-Identifier: GPL-3.0-or-later
#include "SupportPaneModel.h"
#include "health/ProductHealthHarness.h"
#include "platform/UserDefaults.h"
#include "support/fakes/FakeHelpWindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Switching a consent on stores the current revision under its key; off
// removes the key and drops what that channel had waiting.
TEST(SupportPaneModel, TheConsentsStoreTheRevisionAndWithdrawingRemovesTheKey)
{
    // The harness owns the defaults that the health object writes to, so the test can look at the
    // stored keys directly.
    test::ProductHealthHarness h;
    ProductHealth& health = h.make(false);
    SupportPaneModel model({.health = &health});
    EXPECT_FALSE(model.diagnosticsConsent());
    EXPECT_FALSE(model.usageConsent());

    // Each switch has to announce itself at least once; extra signals are allowed.
    QSignalSpy changed(&model, &SupportPaneModel::consentChanged);
    model.setDiagnosticsConsent(true);
    model.setUsageConsent(true);
    EXPECT_GE(changed.count(), 2);
    // The two channels have separate keys, so either consent can be withdrawn without touching the
    // other.
    EXPECT_EQ(h.defaults.string(u"productHealth.diagnosticsConsent.v1"_qs), u"2026-09-28-v1"_qs);
    EXPECT_EQ(h.defaults.string(u"productHealth.usageConsent.v1"_qs), u"2026-09-28-v1"_qs);
    EXPECT_TRUE(model.diagnosticsConsent());

    // With consent given, a recorded failure stays in the waiting list. The ASSERT matters: if the
    // list were empty already, the check after withdrawing would pass without proving anything.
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
    // Comparing the whole list shows that the window was opened once, and with the general
    // context.
    SupportPaneModel model({.health = &h.make(false), .helpWindow = &help});
    EXPECT_TRUE(model.canOpenSupport());
    model.openSupport();
    EXPECT_EQ(help.openedWith, QList<FeedbackContext>{FeedbackContext::general});

    // The members left out of the braces keep their defaults. Without a help window the pane
    // cannot offer support.
    SupportPaneModel without({.health = &h.make(false)});
    EXPECT_FALSE(without.canOpenSupport());
    EXPECT_FALSE(without.privacyAvailable());
}

// The privacy note says where reports go only in a build with a server for
// them; without one it says that nothing leaves the computer, in each language.
TEST(SupportPaneModel, ThePrivacyNoteIsTrueForTheBuildsReportServer)
{
    test::ProductHealthHarness h;
    struct Case {
        const char* language;
        bool server;
        QString begins;
        QString says;
    };
    // The fragments are in the language of their row. The report server is tried in English only;
    // the other languages check the note of a build without one.
    const Case cases[] = {
        {"en", true, u"Both permissions"_qs, u"private Google Sheet"_qs},
        {"en", false, u"Both permissions"_qs, u"no report leaves this computer"_qs},
        {"ru", false, u"Оба разрешения"_qs, u"В этой сборке"_qs},
        {"es", false, u"Ambos permisos"_qs, u"servidor"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.server ? " with a server" : " without a server"));
        // Written before the model is built, so that its texts are read in this row's language.
        UserDefaults::standard().setString(u"ui.language"_qs, QString::fromLatin1(c.language));
        SupportPaneModel model({.health = &h.make(false), .hasReportServer = c.server});
        const QString note = model.texts().value(u"privacyNote"_qs).toString();
        EXPECT_TRUE(note.startsWith(c.begins)) << note.toStdString();
        EXPECT_TRUE(note.contains(c.says)) << note.toStdString();
        if (!c.server)
            EXPECT_FALSE(note.contains(u"Google"_qs)) << note.toStdString();
        // The introduction offers to track delivery only where reports are delivered.
        const QString intro = model.texts().value(u"intro"_qs).toString();
        EXPECT_FALSE(intro.isEmpty());
        // The phrase is English, so it is expected only in the English row with a server. In the
        // other languages its absence says nothing about delivery, only that the text is
        // translated.
        EXPECT_EQ(intro.contains(u"track delivery"_qs), c.server && std::string(c.language) == "en") << intro.toStdString();
        if (std::string(c.language) == "en" && !c.server)
            EXPECT_TRUE(intro.contains(u"this build sends none"_qs)) << intro.toStdString();
    }
    // The standard defaults are shared by the whole process, so the language is put back for tests
    // that compare English sentences.
    UserDefaults::standard().setString(u"ui.language"_qs, u"en"_qs);
}

} // namespace
} // namespace qm
