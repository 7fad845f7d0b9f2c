// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpeakerDetection.h"

namespace qm {

class DiarizationService;

// The Transcription pane's speaker detection over the diarization service.
class LiveSpeakerDetection final : public SpeakerDetection {
public:
    explicit LiveSpeakerDetection(DiarizationService& service) : m_service(service) {}

    State state() const override;
    void observe(QObject* context, std::function<void()> changed) override;
    void cancelPrepare() override;
    void prepareFromSettings() override;

private:
    DiarizationService& m_service;
};

} // namespace qm
