// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/MprisPlayers.h"

#include <QDBusConnection>

#include <chrono>

namespace qm {

// The players on a D-Bus connection (the session bus unless given). Each call
// to the bus may take at most `callLimit`, so a player that hangs costs one
// poll a second at most.
class DBusMprisPlayers final : public MprisPlayers {
public:
    explicit DBusMprisPlayers(QDBusConnection bus = QDBusConnection::sessionBus(),
                              std::chrono::milliseconds callLimit = std::chrono::seconds(1));

    QList<MprisPlayer> players() override;

private:
    QDBusConnection m_bus;
    std::chrono::milliseconds m_limit;
};

} // namespace qm
