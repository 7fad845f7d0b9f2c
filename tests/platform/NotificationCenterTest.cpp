// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DBusNotificationCenter.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace qm {
namespace {

using Status = NotificationCenter::AuthorizationStatus;

// Checks the notification back end without a desktop. The message for a banner is built and
// inspected field by field without being sent, and a center on a bus address that does not exist
// shows what callers hear when nothing can be delivered. In the second test the callbacks run
// before the calls return, so their results are read straight after each call with no event loop.
TEST(DBusNotificationCenter, NotifyCallAsksForANewBannerFromQuillmarsh)
{
    const QDBusMessage message =
        DBusNotificationCenter::notifyMessage({u"id-1"_qs, u"Translation finished"_qs, u"3 of 3 files"_qs});
    EXPECT_EQ(message.type(), QDBusMessage::MethodCallMessage);
    EXPECT_EQ(message.service(), u"org.freedesktop.Notifications"_qs);
    EXPECT_EQ(message.path(), u"/org/freedesktop/Notifications"_qs);
    EXPECT_EQ(message.interface(), u"org.freedesktop.Notifications"_qs);
    EXPECT_EQ(message.member(), u"Notify"_qs);

    const QList<QVariant> arguments = message.arguments();
    // Asserted rather than expected, since the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(arguments.size(), 8);
    EXPECT_EQ(arguments[0].toString(), u"Quillmarsh"_qs);
    // replaces_id is an unsigned 32-bit 0: the banner replaces nothing.
    EXPECT_EQ(arguments[1].typeId(), QMetaType::UInt);
    EXPECT_EQ(arguments[1].toUInt(), 0u);
    EXPECT_EQ(arguments[2].toString(), QString());
    EXPECT_EQ(arguments[3].toString(), u"Translation finished"_qs);
    EXPECT_EQ(arguments[4].toString(), u"3 of 3 files"_qs);
    EXPECT_TRUE(arguments[5].toStringList().isEmpty());
    EXPECT_TRUE(arguments[6].toMap().isEmpty());
    // The type is checked beside the value because toInt would also convert other number types,
    // while the D-Bus signature asks for a signed 32-bit timeout here. With -1 the notification
    // server chooses the duration.
    EXPECT_EQ(arguments[7].typeId(), QMetaType::Int);
    EXPECT_EQ(arguments[7].toInt(), -1);
}

TEST(DBusNotificationCenter, PermissionReadsAsGrantedAndNoBusFailsPlainly)
{
    DBusNotificationCenter center(
        QDBusConnection::connectToBus(u"unix:path=/nonexistent/quillmarsh-test-bus"_qs, u"quillmarsh-no-bus"_qs));

    // Starts empty, so a callback that never runs fails the check.
    std::optional<Status> status;
    center.authorizationStatus([&](Status s) { status = s; });
    EXPECT_EQ(status, Status::authorized);

    std::optional<bool> granted;
    center.requestAuthorization([&](bool g, NotificationCenter::Error error) {
        granted = g;
        EXPECT_FALSE(error.has_value());
    });
    EXPECT_EQ(granted, true);

    // Error is itself optional, so there are two layers: the outer one tells whether the callback
    // ran, the inner one whether it carried an error.
    std::optional<NotificationCenter::Error> added;
    center.add({u"id"_qs, u"t"_qs, u"b"_qs}, [&](NotificationCenter::Error error) { added = error; });
    ASSERT_TRUE(added.has_value()) << "the failure is reported before add returns";
    ASSERT_TRUE(added->has_value());
    EXPECT_FALSE((*added)->isEmpty());
}

} // namespace
} // namespace qm
