// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/SpeakerEmbeddingModel.h"

#include <QString>

#include <memory>

namespace qm {

class OnnxSession;

// The WeSpeaker ResNet34 graph on the inference runtime: input "feats" as
// (1, frames, 80), output "embs" as (1, 256). Any other shape fails with
// DiarizationError::unexpectedModelOutput.
class OnnxSpeakerEmbedding final : public SpeakerEmbeddingModel {
public:
    static constexpr std::int64_t dimension = 256;

    // Throws DiarizationError::modelNotLoadable when the file cannot be
    // loaded, unexpectedModelOutput when it lacks the named tensors.
    // `intraOpThreads` share each run (OnnxSessionOptions; 0: the runtime's
    // default).
    explicit OnnxSpeakerEmbedding(const QString& path, int intraOpThreads = 0);
    ~OnnxSpeakerEmbedding() override;

    std::vector<float> embed(std::span<const float> features, std::int64_t frames) override;

private:
    std::unique_ptr<OnnxSession> m_session;
};

} // namespace qm
