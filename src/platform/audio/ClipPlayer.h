// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace qm {

// One audio file played through the desktop's output. The real one is Qt
// Multimedia's media player; tests use a fake. Main thread only.
class ClipPlayer {
public:
    virtual ~ClipPlayer() = default;

    // Opens the file; playback does not start.
    virtual void open(const QString& path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Seconds from the start.
    virtual double position() const = 0;
    virtual void setPosition(double seconds) = 0;
    // False once the clip has played to its end, or while paused.
    virtual bool isPlaying() const = 0;

    // The media player over the default output.
    static std::unique_ptr<ClipPlayer> desktop();
};

} // namespace qm
