// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/ReadAloudLocalVoice.h"

namespace qm {

class SupertonicTTS;

// The local neural voice the read-aloud router speaks with: every call goes
// to the process-wide local voice. This is the one place the router reaches it.
class SupertonicReadAloudVoice final : public ReadAloudLocalVoice {
public:
    explicit SupertonicReadAloudVoice(SupertonicTTS& voice);

    SupertonicState state() const override;
    void speak(const QString& text, const QString& language, const QString& voiceID, double speed,
               int steps) override;
    void stop() override;
    void setStateObserver(StateObserver observer) override;

private:
    SupertonicTTS& m_voice;
};

} // namespace qm
