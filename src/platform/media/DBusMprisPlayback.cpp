// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/DBusMprisPlayback.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <memory>

namespace qm {

namespace {

const QString playerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Runs `handle` with the reply once the call has answered, failed or timed out.
// The watcher is a child of `calls`, so it ends with its owner at the latest:
// a call still waiting when its connection closes is never finished by Qt, and
// its watcher would otherwise live on unowned.
void whenAnswered(const QDBusPendingCall& call, QObject* calls, std::function<void(const QDBusPendingCall&)> handle)
{
    auto* watcher = new QDBusPendingCallWatcher(call, calls);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [handle = std::move(handle)](QDBusPendingCallWatcher* finished) {
                         handle(*finished);
                         finished->deleteLater();
                     });
}

// The names a pause round has found playing, and how many answers it still
// waits for; the round reports once the last has arrived.
struct PauseRound {
    std::function<void(QStringList)> done;
    QStringList paused;
    int waiting = 0;

    void answered()
    {
        if (--waiting == 0)
            done(paused);
    }
};

} // namespace

DBusMprisPlayback::DBusMprisPlayback(QDBusConnection bus, std::chrono::milliseconds callLimit)
    : m_bus(std::move(bus)), m_limit(int(callLimit.count()))
{
}

DBusMprisPlayback::~DBusMprisPlayback()
{
    *m_alive = false;
}

void DBusMprisPlayback::listPlayers(std::function<void(QStringList players)> found)
{
    if (!m_bus.isConnected()) {
        found({});
        return;
    }
    const QDBusMessage list = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                             QStringLiteral("/org/freedesktop/DBus"),
                                                             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    whenAnswered(m_bus.asyncCall(list, m_limit), &m_calls, [found = std::move(found), alive = std::weak_ptr<bool>(m_alive)](
                                                       const QDBusPendingCall& call) {
        if (!alive.lock())
            return;
        const QDBusPendingReply<QStringList> reply(call);
        QStringList players;
        if (!reply.isError())
            for (const QString& name : reply.value())
                if (name.startsWith(playerPrefix))
                    players.append(name);
        found(players);
    });
}

void DBusMprisPlayback::pausePlaying(std::function<void(QStringList paused)> done)
{
    listPlayers([this, done = std::move(done)](const QStringList& players) {
        if (players.isEmpty()) {
            done({});
            return;
        }
        auto round = std::make_shared<PauseRound>(PauseRound{done, {}, int(players.size())});
        for (const QString& name : players) {
            QDBusMessage get = QDBusMessage::createMethodCall(name, objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                              QStringLiteral("Get"));
            get << playerInterface << QStringLiteral("PlaybackStatus");
            whenAnswered(m_bus.asyncCall(get, m_limit), &m_calls, [this, name, round, alive = std::weak_ptr<bool>(m_alive)](
                                                            const QDBusPendingCall& call) {
                if (!alive.lock())
                    return;
                const QDBusPendingReply<QDBusVariant> status(call);
                if (!status.isError() && status.value().variant().toString() == QLatin1String("Playing")) {
                    send(name, QStringLiteral("Pause"));
                    round->paused.append(name);
                }
                round->answered();
            });
        }
    });
}

void DBusMprisPlayback::play(const QStringList& busNames)
{
    if (busNames.isEmpty())
        return;
    // A player that has left the bus since it was paused is not started again
    // under a name another player may have taken.
    listPlayers([this, busNames](const QStringList& players) {
        for (const QString& name : busNames)
            if (players.contains(name))
                send(name, QStringLiteral("Play"));
    });
}

void DBusMprisPlayback::send(const QString& busName, const QString& method)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(busName, objectPath, playerInterface, method);
    // The answer is not needed; the watcher only keeps the call until it ends.
    whenAnswered(m_bus.asyncCall(call, m_limit), &m_calls, [](const QDBusPendingCall&) {});
}

} // namespace qm
