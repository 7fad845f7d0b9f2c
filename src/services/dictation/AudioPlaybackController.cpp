// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/AudioPlaybackController.h"

#include "core/QuillmarshLog.h"
#include "platform/audio/ClipPlayer.h"
#include "platform/media/LibavHandles.h"

#include <QFileInfo>

#include <algorithm>

namespace qm {

AudioPlaybackController::AudioPlaybackController(PlayerFactory players, Probe probe, QObject* parent)
    : QObject(parent),
      m_players(players ? std::move(players) : PlayerFactory(&ClipPlayer::desktop)),
      m_probe(probe ? std::move(probe) : Probe(&AudioPlaybackController::probeDuration))
{
    m_ticker.setInterval(100);
    connect(&m_ticker, &QTimer::timeout, this, &AudioPlaybackController::tick);
}

AudioPlaybackController::~AudioPlaybackController()
{
    m_ticker.stop();
}

std::optional<double> AudioPlaybackController::probeDuration(const QString& path, QString& failure)
{
    try {
        const LibavInput input = openLibavInput(path);
        const int index = firstLibavStream(input.get(), AVMEDIA_TYPE_AUDIO);
        if (index < 0) {
            failure = QStringLiteral("The file has no audio.");
            return std::nullopt;
        }
        return libavStreamSeconds(input.get(), input->streams[index]);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

bool AudioPlaybackController::load(const QString& path)
{
    stop();
    m_available = false;
    emit changed();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    QString failure;
    const std::optional<double> length = m_probe(path, failure);
    if (!length) {
        QuillmarshLog::app.error(QStringLiteral("AudioPlaybackController: ") + failure);
        return false;
    }
    m_player = m_players();
    m_player->open(path);
    m_duration = *length;
    m_available = true;
    emit changed();
    return true;
}

void AudioPlaybackController::play()
{
    m_player->play();
    m_isPlaying = true;
    m_ticker.start();
    emit changed();
}

void AudioPlaybackController::togglePlayback()
{
    if (m_isPlaying)
        pause();
    else if (m_player)
        play();
}

void AudioPlaybackController::pause()
{
    if (m_player)
        m_player->pause();
    m_isPlaying = false;
    m_ticker.stop();
    emit changed();
}

void AudioPlaybackController::seek(double seconds)
{
    if (!m_player)
        return;
    m_player->setPosition(std::clamp(seconds, 0.0, m_duration));
    m_currentTime = m_player->position();
    if (!m_isPlaying)
        play();
    else
        emit changed();
}

void AudioPlaybackController::stop()
{
    if (m_player)
        m_player->stop();
    m_player.reset();
    m_isPlaying = false;
    m_currentTime = 0;
    m_duration = 0;
    m_ticker.stop();
    emit changed();
}

void AudioPlaybackController::tick()
{
    if (!m_player)
        return;
    m_currentTime = m_player->position();
    if (m_isPlaying && !m_player->isPlaying()) {
        // The clip reached its end.
        m_isPlaying = false;
        m_ticker.stop();
    }
    emit changed();
}

} // namespace qm
