// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicReadAloudVoice.h"

#include "speech/voice/SupertonicTTS.h"

namespace qm {

SupertonicReadAloudVoice::SupertonicReadAloudVoice(SupertonicTTS& voice) : m_voice(voice) {}

SupertonicState SupertonicReadAloudVoice::state() const
{
    return m_voice.state();
}

void SupertonicReadAloudVoice::speak(const QString& text, const QString& language, const QString& voiceID,
                                     double speed, int steps)
{
    m_voice.speak(text, language, voiceID, speed, steps);
}

void SupertonicReadAloudVoice::stop()
{
    m_voice.stop();
}

void SupertonicReadAloudVoice::setStateObserver(StateObserver observer)
{
    m_voice.setStateObserver(std::move(observer));
}

} // namespace qm
