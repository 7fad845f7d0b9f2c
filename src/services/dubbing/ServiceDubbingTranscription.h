// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/DubbingTranscription.h"

namespace qm {

class TranscriptionService;

// Dubbing's transcription over the transcription service's file entry: the
// published result is cleared, the file transcribed into no folder without
// publishing the saved transcript, and the segments and speaker labels read
// back from the state the run published.
class ServiceDubbingTranscription final : public DubbingTranscription {
public:
    explicit ServiceDubbingTranscription(TranscriptionService& service) : m_service(service) {}
    Result transcribeWithSpeakers(const QString& audioPath, const QString& title, std::stop_token stop) override;

private:
    TranscriptionService& m_service;
};

} // namespace qm
