// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/onnx/OnnxInput.h"
#include "speech/parakeet/TdtJoint.h"

#include <array>
#include <span>

namespace qm {

class OnnxSession;

// The decoder-joint graph over one chunk's encoded frames, keeping the
// prediction network's two state tensors between steps.
class ParakeetOnnxJoint final : public TdtJoint {
public:
    // `encoded` holds [1, dimension, frames] as the encoder wrote it. The
    // initial states are zeros of the shapes the graph declares (a free
    // dimension read as 1); a graph without the expected inputs is a
    // ParakeetError.
    ParakeetOnnxJoint(OnnxSession& session, std::span<const float> encoded, std::int64_t dimension,
                      std::int64_t frames);

    std::vector<float> scores(std::int64_t frame, std::int64_t previousToken) override;
    void keepState() override;

private:
    OnnxSession& m_session;
    std::span<const float> m_encoded;
    std::int64_t m_dimension;
    std::int64_t m_frames;
    OnnxInput::ElementType m_targetType = OnnxInput::ElementType::int64;
    OnnxInput::ElementType m_lengthType = OnnxInput::ElementType::int64;
    std::array<OnnxInput, 2> m_states;
    std::array<OnnxInput, 2> m_pendingStates;
};

} // namespace qm
