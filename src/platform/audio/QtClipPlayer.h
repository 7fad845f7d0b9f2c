// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audio/ClipPlayer.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace qm {

// A clip through QMediaPlayer and the default audio output.
class QtClipPlayer final : public ClipPlayer {
public:
    QtClipPlayer();
    ~QtClipPlayer() override;

    void open(const QString& path) override;
    void play() override;
    void pause() override;
    void stop() override;
    double position() const override;
    void setPosition(double seconds) override;
    bool isPlaying() const override;

private:
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

} // namespace qm
