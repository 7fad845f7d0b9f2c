// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/DBusMprisPlayers.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QVariantMap>

namespace qm {

namespace {

const QString playerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");

// The value of a{sv} or v that QtDBus may hand over still marshalled.
QVariantMap mapOf(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>()) {
        QVariantMap map;
        value.value<QDBusArgument>() >> map;
        return map;
    }
    return value.toMap();
}

QString textOf(const QVariant& value)
{
    const QVariant plain = value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    if (plain.typeId() == QMetaType::QStringList)
        return plain.toStringList().value(0);
    return plain.toString();
}

} // namespace

DBusMprisPlayers::DBusMprisPlayers(QDBusConnection bus, std::chrono::milliseconds callLimit)
    : m_bus(std::move(bus)), m_limit(callLimit)
{
}

QList<MprisPlayer> DBusMprisPlayers::players()
{
    QList<MprisPlayer> found;
    if (!m_bus.isConnected())
        return found;
    const int limit = int(m_limit.count());
    QDBusMessage list = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    const QDBusReply<QStringList> names = m_bus.call(list, QDBus::Block, limit);
    if (!names.isValid())
        return found;
    for (const QString& name : names.value()) {
        if (!name.startsWith(playerPrefix))
            continue;
        auto getAll = [&](const QString& interface) {
            QDBusMessage call = QDBusMessage::createMethodCall(name, objectPath,
                                                               QStringLiteral("org.freedesktop.DBus.Properties"),
                                                               QStringLiteral("GetAll"));
            call << interface;
            const QDBusReply<QVariantMap> reply = m_bus.call(call, QDBus::Block, limit);
            return reply.isValid() ? std::optional<QVariantMap>(reply.value()) : std::nullopt;
        };
        const auto root = getAll(QStringLiteral("org.mpris.MediaPlayer2"));
        const auto player = getAll(QStringLiteral("org.mpris.MediaPlayer2.Player"));
        if (!root || !player)
            continue;
        const QVariantMap metadata = mapOf(player->value(QStringLiteral("Metadata")));
        found.append({name, textOf(root->value(QStringLiteral("Identity"))),
                      textOf(metadata.value(QStringLiteral("xesam:url"))),
                      textOf(metadata.value(QStringLiteral("xesam:title"))),
                      textOf(player->value(QStringLiteral("PlaybackStatus"))) == QLatin1String("Playing")});
    }
    return found;
}

} // namespace qm
