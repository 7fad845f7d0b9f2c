// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/MediaPlayerPlayback.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include <cmath>

namespace qm {

MediaPlayerPlayback::MediaPlayerPlayback(QObject* parent) : TranscriptPlayback(parent) {}

// The media back end and the sound server connection are made only when a
// transcript with audio is first shown: most library visits never play.
void MediaPlayerPlayback::makePlayer()
{
    m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    const auto changed = [this] { emit this->changed(); };
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, changed);
    // Availability needs the audio track, which the back end may report only
    // after the media is loaded: without this a listener that read the player
    // at "loaded" kept "no audio" for a file that plays.
    connect(m_player.get(), &QMediaPlayer::hasAudioChanged, this, changed);
    connect(m_player.get(), &QMediaPlayer::playbackStateChanged, this, changed);
    connect(m_player.get(), &QMediaPlayer::positionChanged, this, changed);
    connect(m_player.get(), &QMediaPlayer::durationChanged, this, changed);
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, changed);
}

MediaPlayerPlayback::~MediaPlayerPlayback()
{
    if (!m_player)
        return;
    // The player lets go of its output before the output goes.
    m_player->stop();
    m_player->setAudioOutput(nullptr);
}

bool MediaPlayerPlayback::available() const
{
    if (!m_player || m_player->error() != QMediaPlayer::NoError || !m_player->hasAudio())
        return false;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia:
        return true;
    default:
        return false;
    }
}

bool MediaPlayerPlayback::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

double MediaPlayerPlayback::currentTime() const
{
    return m_player ? double(m_player->position()) / 1000.0 : 0.0;
}

double MediaPlayerPlayback::duration() const
{
    return m_player ? double(m_player->duration()) / 1000.0 : 0.0;
}

void MediaPlayerPlayback::load(const QString& path)
{
    if (!m_player) {
        if (path.isEmpty())
            return;
        makePlayer();
    }
    m_player->stop();
    m_player->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    emit changed();
}

void MediaPlayerPlayback::play()
{
    if (available())
        m_player->play();
}

void MediaPlayerPlayback::pause()
{
    if (m_player)
        m_player->pause();
}

void MediaPlayerPlayback::seek(double seconds)
{
    if (!available() || !std::isfinite(seconds))
        return;
    m_player->setPosition(qint64(std::llround(seconds * 1000.0)));
}

} // namespace qm
