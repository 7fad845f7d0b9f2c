// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/SpeakerSegmentationModel.h"

#include <QString>

#include <memory>
#include <string>

namespace qm {

class OnnxSession;

// The pyannote segmentation-3.0 graph on the inference runtime: its one input
// takes a window as (1, 1, samples), its first output gives (1, frames, 7)
// powerset scores. Any other shape fails with
// DiarizationError::unexpectedModelOutput.
class OnnxSpeakerSegmentation final : public SpeakerSegmentationModel {
public:
    // Throws DiarizationError::modelNotLoadable when the file cannot be loaded.
    explicit OnnxSpeakerSegmentation(const QString& path);
    ~OnnxSpeakerSegmentation() override;

    std::vector<float> scores(std::span<const float> window) override;

private:
    std::unique_ptr<OnnxSession> m_session;
    std::string m_input;
    std::string m_output;
};

} // namespace qm
