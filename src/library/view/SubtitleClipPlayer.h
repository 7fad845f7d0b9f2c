// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class TranscriptPlayback;

// The clip player of a subtitle editing session: plays the item's audio,
// pauses, steps and seeks, and reads the position every tenth of a second
// while playing. Every seek starts a paused clip. An item without audio, or
// whose file is gone, never becomes playable. The editor owns it; its view
// reads it as the editor's `player`. Main thread.
class SubtitleClipPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the subtitle editor")
    Q_PROPERTY(bool playable READ playable NOTIFY changed)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)

public:
    static constexpr int tickMilliseconds = 100;

    // Loads `audioPath` into `playback`, which outlives the player; without
    // one, into a media player of its own, so that it never moves a player
    // another view shows. The player is unloaded again on destruction.
    SubtitleClipPlayer(TranscriptPlayback* playback, const QString& audioPath, QObject* parent = nullptr);
    ~SubtitleClipPlayer() override;

    bool playable() const { return m_playable; }
    bool isPlaying() const { return m_playing; }
    double currentTime() const { return m_currentTime; }
    QString positionText() const;
    double progress() const;

    Q_INVOKABLE void togglePlayback();
    // Plays from `seconds` (a segment's start), within the clip.
    void playFrom(double seconds);
    // One arrow key on the scrubber: -1 back, +1 forward.
    Q_INVOKABLE void nudgePlayback(int direction);
    // A tap on the scrubber, at this fraction of its width.
    Q_INVOKABLE void seekToFraction(double fraction);
    // The position timer's step: reads the player again.
    void tick();
    // The editor's view left the screen (the pane keeps the session while
    // another section shows): the clip pauses.
    Q_INVOKABLE void leaveScreen();

signals:
    void changed();

private:
    void refresh();

    std::unique_ptr<TranscriptPlayback> m_ownPlayback;
    TranscriptPlayback* m_playback = nullptr;
    bool m_playable = false;
    bool m_playing = false;
    double m_currentTime = 0;
    double m_duration = 0;
    QTimer m_ticker;
};

} // namespace qm
