// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qm {

// Pausing and resuming the desktop session's media players (MPRIS over
// D-Bus) by their names on the bus. Every call returns at once; the bus is
// asked asynchronously. Main thread only.
class MprisPlayback {
public:
    virtual ~MprisPlayback() = default;
    // Sends `Pause` to each player whose `PlaybackStatus` is "Playing" and
    // hands `done` the names of those players, on the main thread; no bus or
    // no player playing gives an empty list.
    virtual void pausePlaying(std::function<void(QStringList paused)> done) = 0;
    // Sends `Play` to each of `busNames` that is still on the bus.
    virtual void play(const QStringList& busNames) = 0;
};

// The players as a test sets them: a name and whether it plays. `Pause` and
// `Play` change the state as a player would and are counted per name.
class InMemoryMprisPlayback final : public MprisPlayback {
public:
    struct Player {
        QString busName;
        bool playing = false;
        int pauses = 0;
        int plays = 0;
    };

    void pausePlaying(std::function<void(QStringList paused)> done) override
    {
        QStringList paused;
        for (Player& player : players) {
            if (!player.playing)
                continue;
            player.playing = false;
            ++player.pauses;
            paused.append(player.busName);
        }
        if (holdPauseAnswer) {
            heldAnswer = [done = std::move(done), paused] { done(paused); };
            return;
        }
        done(paused);
    }

    void play(const QStringList& busNames) override
    {
        for (Player& player : players) {
            if (busNames.contains(player.busName)) {
                player.playing = true;
                ++player.plays;
            }
        }
    }

    Player* find(const QString& busName)
    {
        for (Player& player : players)
            if (player.busName == busName)
                return &player;
        return nullptr;
    }

    QList<Player> players;
    // While set, the answer of `pausePlaying` waits in `heldAnswer`, as an
    // answer still on its way over the bus.
    bool holdPauseAnswer = false;
    std::function<void()> heldAnswer;
};

} // namespace qm
