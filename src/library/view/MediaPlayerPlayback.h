// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/TranscriptPlayback.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace qm {

// The transcript player over Qt Multimedia: a QMediaPlayer on the system's
// default audio output. Loading and decoding run in the media back end, so
// nothing here waits on the disk. A file that fails to load, or has no audio,
// is not available. Main thread only.
class MediaPlayerPlayback final : public TranscriptPlayback {
    Q_OBJECT

public:
    explicit MediaPlayerPlayback(QObject* parent = nullptr);
    ~MediaPlayerPlayback() override;

    bool available() const override;
    bool isPlaying() const override;
    double currentTime() const override;
    double duration() const override;
    void load(const QString& path) override;
    void play() override;
    void pause() override;
    void seek(double seconds) override;

private:
    void makePlayer();

    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

} // namespace qm
