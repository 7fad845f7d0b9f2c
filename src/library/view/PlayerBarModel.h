// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/HistoryDetailEnvironment.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class HistoryDetailViewModel;

// The player bar of the transcript detail: loads the shown item's audio file
// into the player, and publishes what the bar draws (play or pause, the two
// clock faces, the played fraction) and how it seeks: a tap on the scrubber,
// the arrow keys (5 % of the clip, kept between 1 and 10 seconds) and the
// accessibility adjustments. Seeking also starts a paused player. The bar is
// shown only while the player can play the file. Main thread only.
class PlayerBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built beside the transcript detail")
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(QString currentTimeText READ currentTimeText NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    // The scrubber takes keyboard focus only for a clip with a length.
    Q_PROPERTY(bool canSeek READ canSeek NOTIFY changed)
    Q_PROPERTY(QString playPauseLabel READ playPauseLabel NOTIFY changed)
    Q_PROPERTY(QString positionValue READ positionValue NOTIFY changed)

public:
    PlayerBarModel(HistoryDetailViewModel& detail, const HistoryDetailEnvironment& environment,
                   QObject* parent = nullptr);
    ~PlayerBarModel() override;

    bool available() const;
    bool isPlaying() const;
    // Seconds into the clip (never below zero).
    double currentTime() const;
    QString currentTimeText() const;
    QString durationText() const;
    double progress() const;
    bool canSeek() const;
    // The play button's accessibility label: "Pause" while playing, else "Play".
    QString playPauseLabel() const;
    // "<current> / <duration>".
    QString positionValue() const;

    // Pauses while playing, otherwise plays the loaded file.
    Q_INVOKABLE void togglePlayback();
    // The arrow keys and accessibility adjustments: one step back or on.
    Q_INVOKABLE void stepBackward();
    Q_INVOKABLE void stepForward();
    // A tap at `x` on a scrubber `width` wide.
    Q_INVOKABLE void tapScrubber(double x, double width);
    // Seeks to `seconds` (a segment's start, say), kept inside the clip.
    Q_INVOKABLE void seekTo(double seconds);

signals:
    void changed();

private:
    void loadItem();
    void nudge(double delta);
    void seekAndPlay(double seconds);

    HistoryDetailViewModel& m_detail;
    std::unique_ptr<TranscriptPlayback> m_nullPlayback;
    TranscriptPlayback& m_playback;
    QString m_loadedPath;
};

} // namespace qm
