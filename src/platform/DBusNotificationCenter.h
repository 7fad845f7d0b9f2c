// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/NotificationCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace qm {

// Banners through the desktop's org.freedesktop.Notifications service on the
// session bus. The desktop has no permission gate for banners, so the
// authorization reads as granted. Notify is called asynchronously: the call
// is made from the main thread's event loop, whichever thread posts, and its
// reply reaches the handler there. Without a session bus every add fails with
// a plain description.
class DBusNotificationCenter final : public NotificationCenter {
public:
    explicit DBusNotificationCenter(QDBusConnection connection = QDBusConnection::sessionBus());

    void authorizationStatus(StatusHandler handler) override;
    void requestAuthorization(AuthorizationHandler handler) override;
    void add(const Request& request, AddHandler handler) override;

    // The Notify call for one request: application name "Quillmarsh",
    // replaces_id 0 (a new banner), no icon, the title as summary, the body,
    // no actions, no hints, and the server's default expiry.
    static QDBusMessage notifyMessage(const Request& request);

private:
    void send(const QDBusMessage& message, AddHandler handler);

    QDBusConnection m_connection;
};

} // namespace qm
