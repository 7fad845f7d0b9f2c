// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"
#include "core/roles/SpeechFallbackReason.h"

#include <QObject>
#include <QString>

#include <optional>

namespace qm {

// The read-aloud router, as every other area reaches it: its published state
// and its two requests. The voice the settings choose reads the text; problems
// show in the state, never to the caller. `changed` follows every change of
// the state. Main thread only.
class SpeechSynthesizerControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    // What the router publishes, all at one moment.
    struct State {
        // True while any read-aloud output plays.
        bool isSpeaking = false;
        // The last problem shown to the user.
        std::optional<QString> lastError;
        // Why the last request was not read by the chosen voice.
        std::optional<SpeechFallbackReason> lastFallback;
        // "system", "supertonic" or "qwen3tts"; none while silent.
        std::optional<QString> activeEngine;
        // The last request could not be heard: no audio output would play
        // it (`lastError` says so). Cleared by the next request and by stop.
        bool lastRequestUnheard = false;
    };

    using QObject::QObject;

    virtual State state() const = 0;
    // Reads `text` aloud; `languageHint` is a locale or language code ("en-US",
    // "ru") when the caller knows it. Text of only white space does nothing.
    virtual void speak(const QString& text, const std::optional<QString>& languageHint = std::nullopt) = 0;
    // Silences whatever is being read and forgets what was waiting.
    virtual void stop() = 0;

signals:
    void changed();
};

} // namespace qm
