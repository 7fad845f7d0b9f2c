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
//
// The published graph's frames come out of strided convolutions: 270 samples
// apart and 991 wide (589 in a 10 s window), not equal pieces of the window.
// A graph whose frame count is not that layout's is taken to cut the window
// into equal pieces, as small generated graphs do.
class OnnxSpeakerSegmentation final : public SpeakerSegmentationModel {
public:
    // Throws DiarizationError::modelNotLoadable when the file cannot be loaded.
    // `intraOpThreads` share each run (OnnxSessionOptions; 0: the runtime's
    // default).
    explicit OnnxSpeakerSegmentation(const QString& path, int intraOpThreads = 0);
    ~OnnxSpeakerSegmentation() override;

    static constexpr std::int64_t convolutionStep = 270;
    static constexpr std::int64_t receptiveField = 991;

    std::vector<float> scores(std::span<const float> window) override;
    SegmentationFrameLayout frameLayout(std::int64_t windowSamples, std::int64_t frames) const override;

private:
    std::unique_ptr<OnnxSession> m_session;
    std::string m_input;
    std::string m_output;
};

} // namespace qm
