// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/LiveSpeechSession.h"

namespace qm {

// Carries an engine's state and the tail of the recognised text from one chunk to the next, with
// one mutex guarding both. Getters hand out copies made under the lock, so a reader's state stays
// alive after another thread replaces it.
std::shared_ptr<const LiveSpeechSession::EngineState> LiveSpeechSession::engineState() const
{
    std::lock_guard lock(m_mutex);
    return m_engineState;
}

void LiveSpeechSession::setEngineState(std::shared_ptr<const EngineState> state)
{
    std::lock_guard lock(m_mutex);
    m_engineState = std::move(state);
}

QString LiveSpeechSession::prompt() const
{
    std::lock_guard lock(m_mutex);
    return m_heard;
}

void LiveSpeechSession::addHeardText(const QString& text)
{
    // Collapsing whitespace leaves single plain spaces between words, the only separator the cut
    // below looks for.
    const QString heard = text.simplified();
    if (heard.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    m_heard = m_heard.isEmpty() ? heard : m_heard + u' ' + heard;
    if (m_heard.size() <= promptCharacters)
        return;
    // Kept from a word's start: half a word would be heard as a word.
    const qsizetype cut = m_heard.size() - promptCharacters;
    // Starting one character early keeps a word that begins exactly at the cut: at 605 characters
    // the cut is 5, and a space at 4 keeps all 600 that follow. With no space from there on, the
    // prompt becomes empty.
    const qsizetype space = m_heard.indexOf(u' ', cut - 1);
    m_heard = space < 0 ? QString() : m_heard.mid(space + 1);
}

} // namespace qm
