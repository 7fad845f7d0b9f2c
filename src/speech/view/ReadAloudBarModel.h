// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/view/ReadAloudVoiceLine.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class SettingsWatch;
class SpeechSynthesizerControl;
class UserDefaults;

// The slim bar the main window shows while text is read aloud: which voice
// reads (or why a stand-in voice reads instead of the chosen one), a way to
// the voice settings and Stop. It follows the read-aloud router's published
// state and the voice settings. Main thread only.
class ReadAloudBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window's wiring")
    Q_PROPERTY(bool isSpeaking READ isSpeaking NOTIFY changed)
    Q_PROPERTY(bool isUnheard READ isUnheard NOTIFY changed)
    Q_PROPERTY(QString voiceLine READ voiceLine NOTIFY changed)
    Q_PROPERTY(VoiceLineKind voiceLineKind READ voiceLineKind NOTIFY changed)
    Q_PROPERTY(bool needsSetup READ needsSetup NOTIFY changed)
    Q_PROPERTY(QString voiceButtonTitle READ voiceButtonTitle NOTIFY changed)
    Q_PROPERTY(QString voiceButtonIcon READ voiceButtonIcon NOTIFY changed)
    Q_PROPERTY(QString voiceButtonTooltip READ voiceButtonTooltip NOTIFY changed)

public:
    // What the voice line says, which decides its colour and line limit.
    enum class VoiceLineKind {
        Hint,     // the voice in use and where it is chosen
        Fallback, // a stand-in voice reads because the chosen one is not ready
        Error,    // a stand-in voice reads because the chosen one failed
    };
    Q_ENUM(VoiceLineKind)

    // `speech` may be null: nothing is ever read aloud then.
    ReadAloudBarModel(SpeechSynthesizerControl* speech, UserDefaults& defaults, QObject* parent = nullptr);

    bool isSpeaking() const;
    // The last request could not be heard (no audio output): the bar then
    // says why in its voice line, as an error, until the next request or Stop.
    bool isUnheard() const;
    QString voiceLine() const;
    VoiceLineKind voiceLineKind() const;
    // The chosen voice is not ready while a stand-in reads: the button leads to its setup.
    bool needsSetup() const;
    QString voiceButtonTitle() const;
    QString voiceButtonIcon() const;
    QString voiceButtonTooltip() const;

    // Opens Settings at Models & Quality.
    Q_INVOKABLE void openVoiceSettings();
    // Silences every read-aloud output; also dismisses a request that could not be heard.
    Q_INVOKABLE void stop();

signals:
    void changed();

private:
    // The router's state and the voice settings, now.
    ReadAloudVoiceLine line() const;

    SpeechSynthesizerControl* m_speech;
    UserDefaults& m_defaults;
    SettingsWatch* m_settings;
};

} // namespace qm
