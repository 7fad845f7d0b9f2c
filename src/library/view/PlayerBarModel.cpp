// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/PlayerBarModel.h"

#include "core/Localization.h"
#include "library/DurationText.h"
#include "library/detail/PlayerScrubber.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/NullTranscriptPlayback.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

// Connects the detail's current item to a player and turns the player's state into what the bar
// shows. Item changes pass through loadItem(), and the player's own signal is forwarded as
// changed(), upon which the properties are read afresh. Without a player in the environment a null
// one stands in, so m_playback can be used unchecked; m_nullPlayback is declared first because
// m_playback may refer to it.
PlayerBarModel::PlayerBarModel(HistoryDetailViewModel& detail, const HistoryDetailEnvironment& environment,
                               QObject* parent)
    : QObject(parent), m_detail(detail),
      m_nullPlayback(environment.playback ? nullptr : std::make_unique<NullTranscriptPlayback>()),
      m_playback(environment.playback ? *environment.playback : *m_nullPlayback)
{
    connect(&m_playback, &TranscriptPlayback::changed, this, &PlayerBarModel::changed);
    connect(&m_detail, &HistoryDetailViewModel::itemChanged, this, &PlayerBarModel::loadItem);
    InterfaceLanguage::followChanges(this, &PlayerBarModel::changed);
    // The signal reports only later changes, so an item already shown is loaded here.
    loadItem();
}

PlayerBarModel::~PlayerBarModel() = default;

bool PlayerBarModel::available() const
{
    return m_playback.available();
}

bool PlayerBarModel::isPlaying() const
{
    return m_playback.isPlaying();
}

double PlayerBarModel::currentTime() const
{
    return std::max(m_playback.currentTime(), 0.0);
}

QString PlayerBarModel::currentTimeText() const
{
    return qm::durationText(currentTime());
}

QString PlayerBarModel::durationText() const
{
    return qm::durationText(std::max(m_playback.duration(), 0.0));
}

double PlayerBarModel::progress() const
{
    // The clamp keeps the drawn fraction between 0 and 1 when the reported position lies outside
    // the clip.
    return std::clamp(PlayerScrubber(m_playback.duration()).progress(m_playback.currentTime()), 0.0, 1.0);
}

bool PlayerBarModel::canSeek() const
{
    return available() && PlayerScrubber(m_playback.duration()).canSeek();
}

QString PlayerBarModel::playPauseLabel() const
{
    return isPlaying() ? localized(QStringLiteral("Pause")) : localized(QStringLiteral("Play"));
}

QString PlayerBarModel::positionValue() const
{
    return currentTimeText() + QStringLiteral(" / ") + durationText();
}

void PlayerBarModel::togglePlayback()
{
    // Playing is asked first, so a running player can be paused even if it no longer reports
    // itself available.
    if (m_playback.isPlaying())
        m_playback.pause();
    else if (m_playback.available())
        m_playback.play();
}

void PlayerBarModel::stepBackward()
{
    nudge(-PlayerScrubber(m_playback.duration()).arrowStep());
}

void PlayerBarModel::stepForward()
{
    nudge(PlayerScrubber(m_playback.duration()).arrowStep());
}

void PlayerBarModel::tapScrubber(double x, double width)
{
    if (canSeek())
        seekAndPlay(PlayerScrubber(m_playback.duration()).tapped(x, width));
}

void PlayerBarModel::seekTo(double seconds)
{
    // std::clamp needs an upper bound of at least 0, hence the canSeek() check first. In a
    // 60-second clip, 75 becomes 60 and -5 becomes 0.
    if (canSeek())
        seekAndPlay(std::clamp(seconds, 0.0, m_playback.duration()));
}

void PlayerBarModel::loadItem()
{
    const auto& item = m_detail.item();
    // An item without audio gives an empty path, which replaces the recording loaded before.
    const QString path = item && item->audioPath ? *item->audioPath : QString();
    // A new selection of the same recording keeps the player where it is.
    if (path == m_loadedPath)
        return;
    m_loadedPath = path;
    m_playback.load(path);
}

void PlayerBarModel::nudge(double delta)
{
    if (!available())
        return;
    // Without a target nothing moves, and a paused player stays paused.
    if (const auto target = PlayerScrubber(m_playback.duration()).nudged(m_playback.currentTime(), delta))
        seekAndPlay(*target);
}

void PlayerBarModel::seekAndPlay(double seconds)
{
    // The seek comes first, so a paused player starts at the new position and not at the old one.
    m_playback.seek(seconds);
    if (!m_playback.isPlaying())
        m_playback.play();
}

} // namespace qm
