// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/roles/SpeechFallbackReason.h"

#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"

namespace qm {

QString SpeechFallbackReason::message(const UserDefaults& defaults) const
{
    const bool namesShown =
        SettingsKeys::showModelNames.read(defaults) || SettingsKeys::developerMode.read(defaults);
    const auto either = [namesShown](const char16_t* named, const char16_t* plain) {
        return localizedFromDefaults(QString::fromUtf16(namesShown ? named : plain));
    };
    switch (m_case) {
    case Case::engineFailed:
        return m_description;
    case Case::qwenPackOff:
        return either(u"Qwen3 voice is switched off in settings",
                      u"The optional local speech pack is switched off in settings");
    case Case::qwenVoiceNotReady:
        return either(u"Qwen3-TTS is not set up yet", u"The studio voice is not set up yet");
    case Case::qwenASRNotReady:
        return either(u"Qwen3-ASR is not set up yet", u"Live multilingual speech recognition is not set up yet");
    }
    return {};
}

QString SpeechFallbackReason::message() const
{
    return message(UserDefaults::standard());
}

QString SpeechFallbackReason::usageCode() const
{
    switch (m_case) {
    case Case::engineFailed:
        return u"voice.engineFailed"_qs;
    case Case::qwenPackOff:
        return u"voice.packOff"_qs;
    case Case::qwenVoiceNotReady:
        return u"voice.notSetUp"_qs;
    case Case::qwenASRNotReady:
        return u"asr.notSetUp"_qs;
    }
    return {};
}

} // namespace qm
