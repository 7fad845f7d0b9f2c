// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/AskBarMediaPause.h"

#include "core/QuillmarshLog.h"
#include "platform/media/MprisPlayback.h"

#include <utility>

namespace qm {

// Pauses players in rounds answered by callback and keeps the names each answer reports, so that a
// later resume plays just those. One counter holds the rounds still unanswered, the other how many
// of them a resume has already claimed. Answers carry no round number, so they are matched to
// rounds in the order they arrive.
AskBarMediaPause::AskBarMediaPause(std::shared_ptr<MprisPlayback> playback) : m_playback(std::move(playback)) {}

AskBarMediaPause::~AskBarMediaPause()
{
    *m_alive = false;
}

void AskBarMediaPause::pauseForPanel()
{
    if (!m_playback)
        return;
    ++m_pendingRounds;
    notifyChange();
    // The callback holds a raw `this`; the weak token expires with this object, so a late answer
    // is then ignored.
    m_playback->pausePlaying([this, alive = std::weak_ptr<bool>(m_alive)](const QStringList& paused) {
        if (alive.lock())
            pauseLanded(paused);
    });
}

void AskBarMediaPause::pauseLanded(const QStringList& paused)
{
    --m_pendingRounds;
    if (m_roundsToResume > 0) {
        // The panel went away before this pause had landed.
        --m_roundsToResume;
        m_playback->play(paused);
        notifyChange();
        return;
    }
    for (const QString& name : paused)
        if (!m_paused.contains(name))
            m_paused.append(name);
    if (!paused.isEmpty())
        QuillmarshLog::listen.info(QStringLiteral("AskBar: paused %1 media player(s)").arg(paused.size()));
    notifyChange();
}

void AskBarMediaPause::notifyChange()
{
    if (changed)
        changed();
}

void AskBarMediaPause::resumePaused()
{
    // Closing with one round unanswered sets this to 1: `pausedSome` turns false at once, and that
    // round's answer is played instead of remembered.
    m_roundsToResume = m_pendingRounds;
    if (!m_paused.isEmpty()) {
        QuillmarshLog::listen.info(QStringLiteral("AskBar: resuming %1 media player(s)").arg(m_paused.size()));
        // The list is emptied as it is handed over, so a second resume does not play the same
        // players again.
        m_playback->play(std::exchange(m_paused, {}));
    }
    notifyChange();
}

bool AskBarMediaPause::pausedSome() const
{
    return !m_paused.isEmpty() || m_pendingRounds > m_roundsToResume;
}

void AskBarMediaPause::forget()
{
    m_paused.clear();
    notifyChange();
}

} // namespace qm
