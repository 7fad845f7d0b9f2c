// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/MediaKeyControl.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace qm {

class MprisPlayback;

// The media the Ask panel paused while it is up: the players that were
// playing when it showed, by their names on the bus, and only those are
// started again when it goes away. Main thread only.
class AskBarMediaPause final : public MediaKeyControl {
public:
    explicit AskBarMediaPause(std::shared_ptr<MprisPlayback> playback);
    ~AskBarMediaPause() override;

    // Pauses what plays now and adds it to the players to resume; a player
    // the panel paused already no longer plays, so a second show pauses
    // nothing of it again.
    void pauseForPanel();
    // Plays the remembered players that are still on the bus and forgets
    // them. A pause still on its way is resumed as soon as it has landed.
    void resumePaused() override;
    // Whether some paused player is remembered (or a pause is on its way).
    bool pausedSome() const;
    // Forgets the remembered players without resuming them.
    void forget();

    // Runs after `pausedSome` may have changed (for a view's "Continue").
    std::function<void()> changed;

private:
    void pauseLanded(const QStringList& paused);
    void notifyChange();

    std::shared_ptr<MprisPlayback> m_playback;
    QStringList m_paused;
    // Pause rounds sent and not answered yet, counted so that a resume in
    // between knows to resume what they report.
    int m_pendingRounds = 0;
    int m_roundsToResume = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qm
