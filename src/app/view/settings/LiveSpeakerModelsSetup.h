// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpeakerModelsSetup.h"

namespace qm {

class DiarizationService;

// The models pane's speaker models over the process-wide diarization service.
class LiveSpeakerModelsSetup final : public SpeakerModelsSetup {
public:
    explicit LiveSpeakerModelsSetup(DiarizationService& service) : m_service(service) {}

    State state() const override;
    void observe(QObject* context, std::function<void()> changed) override;
    Pack pack() override;
    void prepare() override;

private:
    DiarizationService& m_service;
};

} // namespace qm
