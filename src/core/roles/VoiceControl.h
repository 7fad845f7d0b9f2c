// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <functional>

namespace qm {

// The Qwen read-aloud voice: its preset names, dictation's voice-reference
// store and the speech server's readiness for it, as the settings store and the
// start-up steps reach them.
class VoiceControl : public FeatureRole {
public:
    // The canonical form of a Qwen preset voice name ("Ryan" when nothing matches).
    virtual QString canonicalSpeakerName(const QString& name) = 0;
    // Whether a usable reference recording exists for cloning, given the user's consent.
    virtual bool hasUsableVoiceReference(bool cloningConsent) = 0;
    // Whether the model the voice needs is ready (the voice-cloning base model
    // when `clonedVoice`, else the preset voice model). `done` is called once,
    // on the main thread.
    virtual void modelReady(bool clonedVoice, std::function<void(bool ready)> done) = 0;
    // Checks the voice's readiness again and lets the automatic choice prefer a
    // verified Qwen voice. Main thread; nobody waits for it.
    virtual void reapplyPreference() = 0;
};

} // namespace qm
