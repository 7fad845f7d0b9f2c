// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TranscriptionControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// A model preparation that ends when the test calls `pendingPreparation`.
class FakeTranscriptionControl final : public TranscriptionControl, public CallRecorder {
public:
    explicit FakeTranscriptionControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("transcription", journal)
    {
    }
    std::function<void()> pendingPreparation;

    void prepareSpeechModel(std::function<void()> done) override
    {
        record("prepareSpeechModel");
        pendingPreparation = std::move(done);
    }
};

} // namespace qm::test
