// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// One text for the system voice. No voice means the synthesizer's default.
struct SystemUtterance {
    QString text;
    std::optional<QString> voiceIdentifier;
};

// The voice that is always there: a speech synthesizer of the platform that
// reads one utterance at a time through the audio output. Used from the main
// thread only; the delegate is called on the main thread.
class SystemSpeechSynthesizer {
public:
    // Hears an utterance start, finish on its own, end because it was
    // stopped, or end unheard because no audio output would play it.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void didStart() = 0;
        virtual void didFinish() = 0;
        virtual void didCancel() = 0;
        virtual void didFailToPlay() = 0;
    };

    enum class StopBoundary { immediate, word };

    virtual ~SystemSpeechSynthesizer() = default;

    virtual void setDelegate(Delegate* delegate) = 0;
    virtual bool isSpeaking() const = 0;
    virtual bool isPaused() const = 0;
    // The identifier of a voice for exactly this language ("en-US", "de"), if
    // the synthesizer has one.
    virtual std::optional<QString> voiceForLanguage(const QString& language) const = 0;
    // Starts reading; didStart follows once sound begins.
    virtual void speak(const SystemUtterance& utterance) = 0;
    // `immediate` silences now; `word` lets the current word end first. Either
    // ends the utterance with didCancel.
    virtual void stopSpeaking(StopBoundary boundary) = 0;
};

} // namespace qm
