// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DBusNotificationCenter.h"

#include "base/MainThread.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace qm {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

DBusNotificationCenter::DBusNotificationCenter(QDBusConnection connection)
    : m_connection(std::move(connection))
{
}

void DBusNotificationCenter::authorizationStatus(StatusHandler handler)
{
    handler(AuthorizationStatus::authorized);
}

void DBusNotificationCenter::requestAuthorization(AuthorizationHandler handler)
{
    handler(true, std::nullopt);
}

void DBusNotificationCenter::add(const Request& request, AddHandler handler)
{
    if (!m_connection.isConnected()) {
        handler(QStringLiteral("no session bus is available to show notifications"));
        return;
    }
    // A pending call's watcher reports through the event loop of the thread
    // that made it; the main thread always has one, a caller's thread may not.
    postToMainThread([this, message = notifyMessage(request), handler = std::move(handler)]() mutable {
        send(message, std::move(handler));
    });
}

void DBusNotificationCenter::send(const QDBusMessage& message, AddHandler handler)
{
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [handler = std::move(handler)](QDBusPendingCallWatcher* call) {
                         const QDBusPendingReply<uint> reply = *call;
                         handler(reply.isError() ? Error(reply.error().message()) : std::nullopt);
                         call->deleteLater();
                     });
}

QDBusMessage DBusNotificationCenter::notifyMessage(const Request& request)
{
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, QStringLiteral("Notify"));
    message << QStringLiteral("Quillmarsh") << uint(0) << QString() << request.title << request.body << QStringList()
            << QVariantMap() << int(-1);
    return message;
}

NotificationCenter& NotificationCenter::current()
{
    static DBusNotificationCenter center;
    return center;
}

} // namespace qm
