// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <mutex>

namespace qm {

// What one media player publishes on the session bus under
// "org.mpris.MediaPlayer2.<name>": its name on the bus, its `Identity`, the
// playing item's "xesam:url" and "xesam:title" (empty when it gives none) and
// whether it plays.
struct MprisPlayer {
    QString busName;
    QString identity;
    QString url;
    QString title;
    bool playing = false;

    friend bool operator==(const MprisPlayer&, const MprisPlayer&) = default;
};

// The media players of the desktop session (MPRIS over D-Bus). Browsers
// publish the page that plays media through it, which is the only portable
// way on Linux to learn the address a browser shows.
class MprisPlayers {
public:
    virtual ~MprisPlayers() = default;
    // Every player on the bus, in the bus's order. No bus or no player gives
    // an empty list; a player that does not answer is left out. Blocking:
    // call it from a worker.
    virtual QList<MprisPlayer> players() = 0;
};

// The players as a test sets them. Thread-safe.
class InMemoryMprisPlayers final : public MprisPlayers {
public:
    QList<MprisPlayer> players() override
    {
        std::lock_guard lock(m_mutex);
        ++m_reads;
        return m_players;
    }
    void set(QList<MprisPlayer> players)
    {
        std::lock_guard lock(m_mutex);
        m_players = std::move(players);
    }
    int reads() const
    {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }

private:
    mutable std::mutex m_mutex;
    QList<MprisPlayer> m_players;
    int m_reads = 0;
};

} // namespace qm
