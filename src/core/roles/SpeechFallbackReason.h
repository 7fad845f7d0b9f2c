// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

class UserDefaults;

// Why a read-aloud request (or a transcription) did not use the voice or
// engine that was chosen for it. A plain value: equal when case and text are.
class SpeechFallbackReason {
public:
    enum class Case {
        engineFailed,      // the chosen voice failed; carries its description
        qwenPackOff,       // the optional local speech pack is switched off
        qwenVoiceNotReady, // the speech server's voice model is not ready
        qwenASRNotReady,   // the speech server's recognition model is not ready
    };

    static SpeechFallbackReason engineFailed(const QString& description) { return {Case::engineFailed, description}; }
    static SpeechFallbackReason qwenPackOff() { return {Case::qwenPackOff, {}}; }
    static SpeechFallbackReason qwenVoiceNotReady() { return {Case::qwenVoiceNotReady, {}}; }
    static SpeechFallbackReason qwenASRNotReady() { return {Case::qwenASRNotReady, {}}; }

    Case reasonCase() const { return m_case; }
    // The failure's description for `engineFailed`; empty otherwise.
    const QString& description() const { return m_description; }

    // The text shown to the user. The exact model names appear only when the
    // user asked for them ("ui.showModelNames") or works in developer mode.
    QString message(const UserDefaults& defaults) const;
    QString message() const;
    // The short code of the usage event ("voice.engineFailed", ...).
    QString usageCode() const;

    friend bool operator==(const SpeechFallbackReason&, const SpeechFallbackReason&) = default;

private:
    SpeechFallbackReason(Case reasonCase, QString description)
        : m_case(reasonCase), m_description(std::move(description))
    {
    }

    Case m_case;
    QString m_description;
};

} // namespace qm
