// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TranscriptionControl.h"

namespace qm {

class TranscriptionService;

// The start-up steps' door to the transcription service: the speech-model
// step prepares the selected model (no download: installing is the user's
// choice) on a worker thread of its own.
class TranscriptionServiceAttachment final : public TranscriptionControl {
public:
    explicit TranscriptionServiceAttachment(TranscriptionService& service) : m_service(service) {}

    void prepareSpeechModel(std::function<void()> done) override;

private:
    TranscriptionService& m_service;
};

} // namespace qm
