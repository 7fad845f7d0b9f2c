// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/SupertonicState.h"

#include <QString>

#include <functional>

namespace qm {

// The local neural voice as the read-aloud router uses it. Main thread.
class ReadAloudLocalVoice {
public:
    // Called with each new state, on the thread that changed it; the message is
    // set only with `error`.
    using StateObserver = std::function<void(SupertonicState state, const QString& errorMessage)>;

    virtual ~ReadAloudLocalVoice() = default;

    virtual SupertonicState state() const = 0;
    // Returns at once; progress and failure arrive as states.
    virtual void speak(const QString& text, const QString& language, const QString& voiceID, double speed,
                       int steps) = 0;
    // Silences the sound and cancels the running synthesis.
    virtual void stop() = 0;
    virtual void setStateObserver(StateObserver observer) = 0;
};

} // namespace qm
