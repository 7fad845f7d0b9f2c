// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SpeechFallbackReason.h"

#include <QString>

#include <optional>

namespace qm {

class UserDefaults;

// What the read-aloud bar says about the voice: derived from the synthesizer's
// published state and the voice settings each time the bar is drawn.
struct ReadAloudVoiceLine {
    enum class Kind {
        hint,     // the voice in use and where it is chosen
        fallback, // a stand-in voice reads because the chosen one is not ready
        error,    // a stand-in voice reads because the chosen one failed
    };

    // The synthesizer: the engine speaking (none while it starts), the last
    // fallback's reason and the last error.
    std::optional<QString> activeEngine;
    std::optional<SpeechFallbackReason> lastFallback;
    std::optional<QString> lastError;
    // "tts.engine" and "ui.showModelNames".
    QString selectedEngine;
    bool showModelNames = false;

    // The engine speaking, else the selected one.
    QString shownEngine() const;
    // "Qwen3-TTS"/"Studio voice", "Supertonic 3"/"Instant neural voice", else "system voice".
    QString voiceLabel() const;
    // The shown engine is not the selected one.
    bool showsFallbackVoice() const;
    Kind kind() const;
    // The chosen voice is not ready while a stand-in reads.
    bool needsSetup() const;
    // The line in the interface language; `defaults` words the fallback's reason.
    QString text(const UserDefaults& defaults) const;
};

} // namespace qm
