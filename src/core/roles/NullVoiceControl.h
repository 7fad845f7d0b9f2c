// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/VoiceControl.h"

namespace qm {

// No Qwen voice: names stay as written, no reference exists, no model is ready.
class NullVoiceControl final : public NullRole<VoiceControl> {
public:
    NullVoiceControl() : NullRole(QStringLiteral("The Qwen voice")) {}
    QString canonicalSpeakerName(const QString& name) override { return noted(name); }
    bool hasUsableVoiceReference(bool) override { return noted(false); }
    void modelReady(bool, std::function<void(bool)> done) override
    {
        noteUse();
        done(false);
    }
    void reapplyPreference() override { noteUse(); }
};

} // namespace qm
