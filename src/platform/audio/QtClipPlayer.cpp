// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/QtClipPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace qm {

QtClipPlayer::QtClipPlayer() : m_output(std::make_unique<QAudioOutput>()), m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setAudioOutput(m_output.get());
}

QtClipPlayer::~QtClipPlayer()
{
    m_player->stop();
}

void QtClipPlayer::open(const QString& path)
{
    m_player->setSource(QUrl::fromLocalFile(path));
}

void QtClipPlayer::play()
{
    m_player->play();
}

void QtClipPlayer::pause()
{
    m_player->pause();
}

void QtClipPlayer::stop()
{
    m_player->stop();
    m_player->setSource({});
}

double QtClipPlayer::position() const
{
    return double(m_player->position()) / 1000.0;
}

void QtClipPlayer::setPosition(double seconds)
{
    m_player->setPosition(static_cast<qint64>(seconds * 1000.0));
}

bool QtClipPlayer::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

std::unique_ptr<ClipPlayer> ClipPlayer::desktop()
{
    return std::make_unique<QtClipPlayer>();
}

} // namespace qm
