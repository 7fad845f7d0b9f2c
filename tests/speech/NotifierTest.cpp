// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/Notifier.h"

#include "core/settings/SettingsKeys.h"
#include "platform/DBusNotificationCenter.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/LoggedText.h"

#include <gtest/gtest.h>

#include <thread>

namespace qm {
namespace {

using Status = NotificationCenter::AuthorizationStatus;

// Checks when Notifier::post shows a banner, asks for permission, logs a failure or stays silent.
// The fixture holds an in-memory notification centre and in-memory defaults and passes both to the
// code under test, so a test sets the centre's state, posts, and then reads what the centre
// recorded. Failures are looked for in the captured log, cut down to the notifier's own lines. The
// last test uses a D-Bus centre whose connection cannot open.
class NotifierTest : public ::testing::Test {
protected:
    // Marks the first run as done, because posts are silent until then; the test for that silence
    // undoes this.
    void SetUp() override { SettingsKeys::onboardingDone.write(defaults, true); }

    void post(const QString& title = u"Translation finished"_qs, const QString& body = u"3 of 3 files"_qs)
    {
        Notifier::post(title, body, center, defaults);
    }

    QString notifierLog() const
    {
        // Other code may log during a test, so lines without the "Notifier:" text are dropped
        // before a test looks for a message or for none.
        QStringList lines = test::loggedLines().split(u'\n');
        lines = lines.filter(u"Notifier:"_qs);
        return lines.join(u'\n');
    }

    InMemoryNotificationCenter center;
    InMemoryUserDefaults defaults;
};

TEST_F(NotifierTest, StaysSilentAndAsksNothingBeforeTheFirstRunIsDone)
{
    center.setStatus(Status::notDetermined);
    // Covers both forms of "not done": the first pass removes the key that SetUp wrote, the second
    // stores an explicit false. The undecided status means that a wrongly made permission request
    // would show in the count.
    for (const bool stored : {false, true}) {
        if (stored)
            SettingsKeys::onboardingDone.write(defaults, false);
        else
            defaults.remove(SettingsKeys::onboardingDone.name());
        post();
        EXPECT_TRUE(center.shown().empty());
        EXPECT_EQ(center.authorizationRequests(), 0);
    }
}

TEST_F(NotifierTest, ShowsAtOnceWheneverThePermissionAllowsBanners)
{
    for (const Status status : {Status::authorized, Status::provisional, Status::ephemeral}) {
        center.setStatus(status);
        post(u"Channel batch finished"_qs, u"Saved 2"_qs);
    }
    const auto shown = center.shown();
    // Stops the test if the list is short, since the lines below index into it.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, u"Channel batch finished"_qs);
    EXPECT_EQ(shown[0].body, u"Saved 2"_qs);
    EXPECT_EQ(center.authorizationRequests(), 0);
}

TEST_F(NotifierTest, AsksOnceWhenUndecidedAndShowsThatSameBannerWhenAllowed)
{
    center.setStatus(Status::notDetermined);
    post(u"Transcription could not finish"_qs, u"The link expired."_qs);
    // The in-memory centre grants requests unless told otherwise, and the banner is there as soon
    // as `post()` returns.
    ASSERT_EQ(center.shown().size(), 1u);
    EXPECT_EQ(center.shown()[0].body, u"The link expired."_qs);
    EXPECT_EQ(center.authorizationRequests(), 1);

    // The grant settled the status, so the second post adds a banner without a second request.
    post();
    EXPECT_EQ(center.shown().size(), 2u);
    EXPECT_EQ(center.authorizationRequests(), 1);
}

TEST_F(NotifierTest, ARefusalOrADenialShowsNothingAndLogsNothing)
{
    center.setStatus(Status::notDetermined);
    center.setAuthorizationAnswer(false);
    post();
    post();
    EXPECT_TRUE(center.shown().empty());
    // Once refused, the state is denied and nobody is asked again.
    EXPECT_EQ(center.authorizationRequests(), 1);
    EXPECT_TRUE(notifierLog().isEmpty());
}

TEST_F(NotifierTest, LogsAnAuthorizationErrorAndStillShowsWhenGranted)
{
    center.setStatus(Status::notDetermined);
    // The answer carries a grant and an error together. The grant decides whether the banner
    // shows; the error only adds a log line.
    center.setAuthorizationAnswer(true, u"the centre hiccuped"_qs);
    post();
    EXPECT_EQ(center.shown().size(), 1u);
    EXPECT_TRUE(notifierLog().contains(u"Notifier: authorization failed: the centre hiccuped"_qs)) << notifierLog().toStdString();
}

TEST_F(NotifierTest, LogsABannerThatCouldNotBeAdded)
{
    center.setAddError(u"the service went away"_qs);
    post();
    EXPECT_TRUE(center.shown().empty());
    EXPECT_TRUE(notifierLog().contains(u"Notifier: could not post notification: the service went away"_qs))
        << notifierLog().toStdString();
}

TEST_F(NotifierTest, EveryPostIsItsOwnBannerFromAnyThread)
{
    std::thread worker([this] { post(u"Translation finished"_qs, u"from a worker"_qs); });
    // Joining before the next post fixes the order, so the worker's banner is `shown[0]`.
    worker.join();
    post();
    const auto shown = center.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].body, u"from a worker"_qs);
    EXPECT_FALSE(shown[0].identifier.isEmpty());
    // Distinct identifiers keep the two banners apart although their titles are the same.
    EXPECT_NE(shown[0].identifier, shown[1].identifier);
}

TEST_F(NotifierTest, WithoutASessionBusTheFailureIsLoggedAndNothingElseHappens)
{
    // The socket path does not exist, so the connection never opens. Its own connection name keeps
    // it apart from the session bus that Qt shares within the process.
    DBusNotificationCenter noBus(
        QDBusConnection::connectToBus(u"unix:path=/nonexistent/quillmarsh-test-bus"_qs, u"quillmarsh-no-bus"_qs));
    Notifier::post(u"Quillmarsh"_qs, u"No speech detected."_qs, noBus, defaults);
    EXPECT_TRUE(notifierLog().contains(u"Notifier: could not post notification: no session bus"_qs))
        << notifierLog().toStdString();
}

} // namespace
} // namespace qm
