// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/GigaAMRecognizer.h"

namespace qm {

class GigaAMEngine;

// A GigaAM engine instance (the Russian model or a multilingual one) behind
// the service's recogniser interface. The engine must outlive it.
class GigaAMEngineRecognizer final : public GigaAMRecognizer {
public:
    explicit GigaAMEngineRecognizer(GigaAMEngine& engine) : m_engine(engine) {}

    LocalInferenceSerialLane& lane() override;
    bool resolveInstallation() override;
    std::optional<QString> transcribe(std::span<const float> samples, bool allowsDownload, Workload workload,
                                      const Progress& progress, std::stop_token token) override;

private:
    GigaAMEngine& m_engine;
};

} // namespace qm
