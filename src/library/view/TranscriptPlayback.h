// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QObject>
#include <QString>

namespace qm {

// The audio player of the transcript detail: one media file at a time, its
// published state (whether it can play, plays now, where it is and how long
// it is, in seconds) and the calls that move it. `changed` fires on every
// change of that state, the position included while it plays. Main thread.
class TranscriptPlayback : public QObject, public FeatureRole {
    Q_OBJECT

public:
    using QObject::QObject;

    // True once a loaded file can be played.
    virtual bool available() const = 0;
    virtual bool isPlaying() const = 0;
    virtual double currentTime() const = 0;
    virtual double duration() const = 0;

    // Loads the media file at the local `path` without waiting for it; an
    // empty path unloads. Either way playback stops.
    virtual void load(const QString& path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Moves to `seconds`, which the caller keeps inside the clip.
    virtual void seek(double seconds) = 0;

signals:
    void changed();
};

} // namespace qm
