// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/VoiceNoteCardModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/DictationControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/DictationKeyName.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <algorithm>

namespace qm {

VoiceNoteCardModel::VoiceNoteCardModel(DictationControl& dictation, UserDefaults& defaults, QObject* parent)
    : QObject(parent),
      m_dictation(dictation),
      m_defaults(defaults),
      m_settings(new SettingsWatch(defaults, {SettingsKeys::hotkeyModifierRaw.name()}, this))
{
    connect(&m_dictation, &DictationControl::changed, this, &VoiceNoteCardModel::changed);
    connect(m_settings, &SettingsWatch::changed, this, &VoiceNoteCardModel::changed);
    InterfaceLanguage::followChanges(this, &VoiceNoteCardModel::changed);
}

bool VoiceNoteCardModel::isRecording() const
{
    return m_dictation.state() == DictationControl::State::listening;
}

bool VoiceNoteCardModel::isTranscribing() const
{
    return m_dictation.state() == DictationControl::State::transcribing;
}

bool VoiceNoteCardModel::permissionNeeded() const
{
    return m_dictation.state() == DictationControl::State::permissionNeeded;
}

QString VoiceNoteCardModel::permissionMessage() const
{
    return permissionNeeded() ? m_dictation.permissionMessage() : QString();
}

QString VoiceNoteCardModel::buttonIcon() const
{
    if (isTranscribing())
        return {};
    return isRecording() ? QStringLiteral("stop.fill") : QStringLiteral("mic.fill");
}

bool VoiceNoteCardModel::isAvailable() const
{
    return m_dictation.isPartOfBuild();
}

QString VoiceNoteCardModel::buttonTooltip() const
{
    if (!isAvailable())
        return localized("Voice notes need dictation, which is not part of this build yet");
    if (isRecording())
        return localized("Stop & transcribe this recording");
    if (isTranscribing())
        return localized("Transcribing the recording — wait a moment");
    return localized("Start recording a voice note");
}

QString VoiceNoteCardModel::accessibleName() const
{
    if (isRecording())
        return localized("Stop and transcribe recording");
    if (isTranscribing())
        return localized("Transcribing recording");
    return localized("Start recording a voice note");
}

QString VoiceNoteCardModel::accessibleValue() const
{
    if (isRecording())
        return localized("Recording");
    if (isTranscribing())
        return localized("Transcribing");
    return localized("Ready");
}

QString VoiceNoteCardModel::accessibleHint() const
{
    return isTranscribing() ? localized("Transcribing the recording — wait a moment") : QString();
}

QString VoiceNoteCardModel::title() const
{
    if (isRecording())
        return localized("Recording…");
    if (isTranscribing())
        return localized("Transcribing…");
    return localized("Click to record");
}

QString VoiceNoteCardModel::subtitle() const
{
    if (isRecording())
        return localized("Click the button to stop & transcribe");
    const QString key = dictationKeyName(SettingsKeys::hotkeyModifierRaw.read(m_defaults));
    return formatPlaceholders(
        localized("Hold %@ in any app — the text pastes itself · here it is saved to the Library as a voice note"), {key});
}

double VoiceNoteCardModel::meterFraction() const
{
    return std::clamp(3.0 * double(m_dictation.level()), 0.0, 1.0);
}

void VoiceNoteCardModel::toggle()
{
    // The controller ignores a toggle while it transcribes; the button is disabled then too.
    if (!isTranscribing())
        m_dictation.toggleFromUI();
}

void VoiceNoteCardModel::cancel()
{
    m_dictation.cancelRecording();
}

} // namespace qm
