// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/SubtitleClipPlayer.h"

#include "library/SubtitleEditing.h"
#include "library/view/MediaPlayerPlayback.h"
#include "library/view/TranscriptPlayback.h"

#include <algorithm>
#include <cmath>

namespace qm {

SubtitleClipPlayer::SubtitleClipPlayer(TranscriptPlayback* playback, const QString& audioPath, QObject* parent)
    : QObject(parent), m_playback(playback)
{
    if (!m_playback) {
        m_ownPlayback = std::make_unique<MediaPlayerPlayback>();
        m_playback = m_ownPlayback.get();
    }
    connect(m_playback, &TranscriptPlayback::changed, this, &SubtitleClipPlayer::refresh);
    // While playing, the position is read every tenth of a second.
    m_ticker.setInterval(tickMilliseconds);
    connect(&m_ticker, &QTimer::timeout, this, &SubtitleClipPlayer::tick);
    m_playback->load(audioPath);
    refresh();
}

SubtitleClipPlayer::~SubtitleClipPlayer()
{
    m_ticker.stop();
    disconnect(m_playback, nullptr, this, nullptr);
    m_playback->load(QString());
}

void SubtitleClipPlayer::refresh()
{
    m_playable = m_playback->available();
    m_playing = m_playable && m_playback->isPlaying();
    m_currentTime = m_playback->currentTime();
    m_duration = m_playback->duration();
    if (m_playing && !m_ticker.isActive())
        m_ticker.start();
    else if (!m_playing)
        m_ticker.stop();
    emit changed();
}

void SubtitleClipPlayer::tick()
{
    refresh();
}

void SubtitleClipPlayer::leaveScreen()
{
    if (m_playing)
        togglePlayback();
}

QString SubtitleClipPlayer::positionText() const
{
    return SubtitleEditing::playbackClock(m_currentTime) + QStringLiteral(" / ")
           + SubtitleEditing::playbackClock(m_duration);
}

double SubtitleClipPlayer::progress() const
{
    return m_duration > 0 ? std::clamp(m_currentTime / m_duration, 0.0, 1.0) : 0.0;
}

void SubtitleClipPlayer::playFrom(double seconds)
{
    if (!m_playable)
        return;
    m_playback->seek(std::clamp(seconds, 0.0, std::max(m_duration, 0.0)));
    if (!m_playback->isPlaying())
        m_playback->play();
    refresh();
}

void SubtitleClipPlayer::togglePlayback()
{
    if (m_playing)
        m_playback->pause();
    else if (m_playable)
        m_playback->play();
    refresh();
}

void SubtitleClipPlayer::nudgePlayback(int direction)
{
    if (m_duration > 0 && direction != 0)
        playFrom(m_currentTime + (direction < 0 ? -1.0 : 1.0) * SubtitleEditing::playbackStep(m_duration));
}

void SubtitleClipPlayer::seekToFraction(double fraction)
{
    if (m_duration > 0 && std::isfinite(fraction))
        playFrom(std::clamp(fraction, 0.0, 1.0) * m_duration);
}

} // namespace qm
