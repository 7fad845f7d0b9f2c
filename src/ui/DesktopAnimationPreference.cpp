// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DesktopAnimationPreference.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <optional>

namespace qm {

namespace {
// Asks the desktop portal on the session bus for the animation switch and reports it through
// animationsEnabledChanged. start() subscribes to changes and sends one asynchronous read; both
// kinds of answer pass through unwrapBoolean(). Without a bus, on a failed read or for a value
// that is not a boolean, nothing is emitted.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString interfaceNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
constexpr int replyTimeoutMs = 3000;
}

DesktopAnimationPreference::DesktopAnimationPreference(QObject* parent) : QObject(parent) {}

void DesktopAnimationPreference::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribing before reading means a change made between the two steps is not missed.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));

    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << interfaceNamespace << animationsKey;
    // The parent frees the watcher if this object goes first; otherwise it deletes itself after
    // its answer. A timeout arrives as an error reply.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError())
            return;
        if (auto enabled = unwrapBoolean(QVariant::fromValue(reply.value())))
            emit animationsEnabledChanged(*enabled);
    });
}

std::optional<bool> DesktopAnimationPreference::unwrapBoolean(const QVariant& reply)
{
    // A read reply holding true in two variants takes two rounds to unwrap, a signal's value one.
    // Nesting deeper than three levels stays wrapped and fails the type check below.
    QVariant value = reply;
    // Read answers "v" holding a "v"; a signal carries one level.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    // No conversion is attempted, so an integer 0 gives nullopt instead of false.
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

void DesktopAnimationPreference::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
{
    // The portal sends this signal for other settings too.
    if (nameSpace != interfaceNamespace || key != animationsKey)
        return;
    if (auto enabled = unwrapBoolean(QVariant::fromValue(value)))
        emit animationsEnabledChanged(*enabled);
}

} // namespace qm
