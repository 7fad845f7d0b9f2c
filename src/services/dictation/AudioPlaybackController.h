// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

class ClipPlayer;

// Plays one audio file at a time for a view with a play/pause button and a
// scrubber, publishing the position ten times a second while playing. A file
// is probed with the media libraries before it is handed to the player, so a
// file that cannot be played is refused at once. Main thread.
class AudioPlaybackController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY changed)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)

public:
    // Makes the player for each loaded clip; empty: the desktop's.
    using PlayerFactory = std::function<std::unique_ptr<ClipPlayer>()>;
    // The clip's length in seconds, or the failure's description; empty: the
    // media libraries' probe.
    using Probe = std::function<std::optional<double>(const QString& path, QString& failure)>;

    explicit AudioPlaybackController(PlayerFactory players = {}, Probe probe = {}, QObject* parent = nullptr);
    ~AudioPlaybackController() override;

    // Replaces the loaded clip; true when the new one is ready (paused at 0).
    Q_INVOKABLE bool load(const QString& path);
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void pause();
    // Clamps to the clip, moves there and plays.
    Q_INVOKABLE void seek(double seconds);
    // Unloads the clip.
    Q_INVOKABLE void stop();
    // One position refresh, as the 0.1 s ticker runs it.
    void tick();

    bool isPlaying() const { return m_isPlaying; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    bool available() const { return m_available; }
    bool isTicking() const { return m_ticker.isActive(); }

    // The length of the first audio stream of `path` by the media libraries.
    static std::optional<double> probeDuration(const QString& path, QString& failure);

signals:
    void changed();

private:
    void play();

    PlayerFactory m_players;
    Probe m_probe;
    std::unique_ptr<ClipPlayer> m_player;
    QTimer m_ticker;
    bool m_isPlaying = false;
    double m_currentTime = 0;
    double m_duration = 0;
    bool m_available = false;
};

} // namespace qm
