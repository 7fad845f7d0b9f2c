// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/VoiceControl.h"

namespace qm {

// The Qwen voice as the settings store and the start-up steps reach it on
// this platform. Preset names take the form the speech server expects, so a
// stored voice it no longer offers becomes "Ryan". The speech server has no
// runtime here, so there is no voice-reference recording to clone from and
// no Qwen model is ever ready.
class SpeechVoiceControl final : public VoiceControl {
public:
    QString canonicalSpeakerName(const QString& name) override;
    bool hasUsableVoiceReference(bool cloningConsent) override;
    void modelReady(bool clonedVoice, std::function<void(bool ready)> done) override;
    void reapplyPreference() override;
};

} // namespace qm
