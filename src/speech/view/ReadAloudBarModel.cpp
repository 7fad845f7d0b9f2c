// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/view/ReadAloudBarModel.h"

#include "core/SettingsSectionRequest.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "core/settings/SettingsKeys.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

// Feeds the read-aloud bar from the synthesizer's state and two voice settings. Getters store no
// result: they read the state afresh, and those about the voice go through line(), which fills a
// ReadAloudVoiceLine to decide wording and kind. One changed() signal serves all properties,
// raised by the synthesizer, the watched settings or a switch of interface language. A request
// that could not be heard takes precedence over line() in both the voice text and its kind.
ReadAloudBarModel::ReadAloudBarModel(SpeechSynthesizerControl* speech, UserDefaults& defaults, QObject* parent)
    : QObject(parent),
      m_speech(speech),
      m_defaults(defaults),
      m_settings(new SettingsWatch(defaults, {SettingsKeys::ttsEngineRaw.name(), SettingsKeys::showModelNames.name()},
                                   this))
{
    if (m_speech)
        connect(m_speech, &SpeechSynthesizerControl::changed, this, &ReadAloudBarModel::changed);
    connect(m_settings, &SettingsWatch::changed, this, &ReadAloudBarModel::changed);
    InterfaceLanguage::followChanges(this, &ReadAloudBarModel::changed);
}

bool ReadAloudBarModel::isSpeaking() const
{
    return m_speech && m_speech->state().isSpeaking;
}

bool ReadAloudBarModel::isUnheard() const
{
    return m_speech && m_speech->state().lastRequestUnheard;
}

QString ReadAloudBarModel::voiceLine() const
{
    // True only with a non-null m_speech, so the pointer is followed without another check. An
    // unheard request that left no error gives an empty line.
    if (isUnheard())
        return m_speech->state().lastError.value_or(QString());
    return line().text(m_defaults);
}

ReadAloudBarModel::VoiceLineKind ReadAloudBarModel::voiceLineKind() const
{
    // Same test, in the same order, as voiceLine(), so the kind matches the text shown.
    if (isUnheard())
        return VoiceLineKind::Error;
    switch (line().kind()) {
    case ReadAloudVoiceLine::Kind::fallback:
        return VoiceLineKind::Fallback;
    case ReadAloudVoiceLine::Kind::error:
        return VoiceLineKind::Error;
    case ReadAloudVoiceLine::Kind::hint:
        break;
    }
    return VoiceLineKind::Hint;
}

bool ReadAloudBarModel::needsSetup() const
{
    // Judged from line() alone; isUnheard() plays no part here.
    return line().needsSetup();
}

QString ReadAloudBarModel::voiceButtonTitle() const
{
    return needsSetup() ? localized("Set up") : localized("Voice");
}

QString ReadAloudBarModel::voiceButtonIcon() const
{
    return needsSetup() ? QStringLiteral("arrow.down.circle") : QStringLiteral("slider.horizontal.3");
}

QString ReadAloudBarModel::voiceButtonTooltip() const
{
    if (!needsSetup())
        return localized("Choose the voice in Models & Quality");
    return SettingsKeys::showModelNames.read(m_defaults) ? localized("Finish setting up Qwen3-TTS in Models & Quality")
                            : localized("Finish setting up the studio voice in Models & Quality");
}

void ReadAloudBarModel::openVoiceSettings()
{
    requestSettingsSection(QStringLiteral("models"));
}

void ReadAloudBarModel::stop()
{
    if (m_speech)
        m_speech->stop();
}

ReadAloudVoiceLine ReadAloudBarModel::line() const
{
    ReadAloudVoiceLine line;
    if (m_speech) {
        // One copy of the state fills all three fields, so they belong to the same moment. Without
        // a synthesizer they stay empty and the line names the selected engine as a hint.
        const SpeechSynthesizerControl::State speech = m_speech->state();
        line.activeEngine = speech.activeEngine;
        line.lastFallback = speech.lastFallback;
        line.lastError = speech.lastError;
    }
    line.selectedEngine = SettingsKeys::ttsEngineRaw.read(m_defaults);
    line.showModelNames = SettingsKeys::showModelNames.read(m_defaults);
    return line;
}

} // namespace qm
