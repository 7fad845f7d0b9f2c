// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/TranscriptionControl.h"

namespace qm {

// No transcription service: there is no model to prepare, so it is done at once.
class NullTranscriptionControl final : public NullRole<TranscriptionControl> {
public:
    NullTranscriptionControl() : NullRole(QStringLiteral("Transcription")) {}
    void prepareSpeechModel(std::function<void()> done) override
    {
        noteUse();
        done();
    }
};

} // namespace qm
