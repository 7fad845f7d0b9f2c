// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SpeechVoiceControl.h"

#include "speech/voice/QwenSpeakerName.h"
#include "speech/voice/VoiceReferenceStore.h"

namespace qm {

QString SpeechVoiceControl::canonicalSpeakerName(const QString& name)
{
    return canonicalQwenSpeakerName(name);
}

bool SpeechVoiceControl::hasUsableVoiceReference(bool cloningConsent)
{
    return qm::hasUsableVoiceReference(cloningConsent);
}

void SpeechVoiceControl::modelReady(bool, std::function<void(bool ready)> done)
{
    done(false);
}

void SpeechVoiceControl::reapplyPreference()
{
    // Nothing to prefer: no Qwen model can be verified here.
}

} // namespace qm
