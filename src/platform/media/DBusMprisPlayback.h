// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/MprisPlayback.h"

#include <QDBusConnection>
#include <QObject>

#include <chrono>
#include <memory>

namespace qm {

// Pausing and resuming players on a D-Bus connection (the session bus unless
// given). Each call to the bus is asynchronous and may take at most
// `callLimit`; a player that does not answer in time counts as not playing.
class DBusMprisPlayback final : public MprisPlayback {
public:
    explicit DBusMprisPlayback(QDBusConnection bus = QDBusConnection::sessionBus(),
                               std::chrono::milliseconds callLimit = std::chrono::seconds(1));
    // Answers still on their way are dropped.
    ~DBusMprisPlayback() override;

    void pausePlaying(std::function<void(QStringList paused)> done) override;
    void play(const QStringList& busNames) override;

private:
    // Hands `found` the names of the players on the bus (none without a bus
    // or an answer).
    void listPlayers(std::function<void(QStringList players)> found);
    void send(const QString& busName, const QString& method);

    QDBusConnection m_bus;
    int m_limit;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Parent of the watchers of the calls on their way: they are dropped with
    // this object instead of waiting for an answer that may never come.
    QObject m_calls;
};

} // namespace qm
