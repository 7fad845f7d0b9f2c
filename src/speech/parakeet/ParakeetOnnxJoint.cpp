// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetOnnxJoint.h"

#include "platform/onnx/OnnxSession.h"
#include "speech/parakeet/ParakeetError.h"
#include "speech/parakeet/ParakeetTensorNames.h"

#include <cstring>

namespace qm {

namespace {

// Runs the decoder-joint graph one step at a time over a chunk's encoded frames. The constructor
// takes integer types and state shapes from the graph's declared inputs and starts both states at
// zero. scores() runs one frame with the previous token and sets the resulting states aside;
// keepState() makes them the input of later steps. Without that call the next scores() starts from
// the same states as before. The session and the encoded values are borrowed and must outlive the
// object.
OnnxInput declared(OnnxSession& session, const char* name)
{
    std::optional<OnnxInput> input = session.declaredInput(name);
    if (!input)
        throw ParakeetError::unexpectedModelShape();
    return std::move(*input);
}

// Zeros in the declared shape; the batch and any other free dimension are 1.
OnnxInput zeroState(OnnxSession& session, const char* name)
{
    OnnxInput state = declared(session, name);
    for (std::int64_t& dimension : state.shape)
        dimension = std::max<std::int64_t>(dimension, 1);
    // Sized after the loop above, since a free dimension must count as 1: a float32 state of {2,
    // 1, 640} takes 1280 * 4 = 5120 bytes.
    state.bytes = QByteArray(qsizetype(state.elementCount() * std::int64_t(state.elementSize())), '\0');
    return state;
}

} // namespace

ParakeetOnnxJoint::ParakeetOnnxJoint(OnnxSession& session, std::span<const float> encoded, std::int64_t dimension,
                                     std::int64_t frames)
    : m_session(session)
    , m_encoded(encoded)
    , m_dimension(dimension)
    , m_frames(frames)
{
    m_targetType = declared(session, parakeet::jointTargetsInput).type;
    m_lengthType = declared(session, parakeet::jointTargetLengthInput).type;
    for (std::size_t i = 0; i < m_states.size(); ++i)
        m_states[i] = zeroState(session, parakeet::jointStateInputs[i]);
}

std::vector<float> ParakeetOnnxJoint::scores(std::int64_t frame, std::int64_t previousToken)
{
    // The encoder writes frames as columns: one frame is every m_frames-th value.
    std::vector<float> column(static_cast<std::size_t>(m_dimension));
    // With dimension 3 and 4 frames, frame 1 reads the values at 1, 5 and 9. The frame must lie
    // below m_frames, or the index runs into the next row.
    for (std::int64_t d = 0; d < m_dimension; ++d)
        column[std::size_t(d)] = m_encoded[std::size_t(d * m_frames + frame)];
    const std::int64_t target[] = {previousToken};
    const std::int64_t one[] = {1};
    std::vector<OnnxInput> inputs{
        OnnxInput::floats(parakeet::jointEncodedInput, {1, m_dimension, 1}, column),
        OnnxInput::integers(parakeet::jointTargetsInput, m_targetType, {1, 1}, target),
        OnnxInput::integers(parakeet::jointTargetLengthInput, m_lengthType, {1}, one),
    };
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        inputs.push_back(m_states[i]);
        // After keepState() the tensor is one the graph gave as an output, so the copy gets the
        // input's name here.
        inputs.back().name = parakeet::jointStateInputs[i];
    }
    std::vector<OnnxInput> outputs = m_session.runToTensors(
        inputs, {parakeet::jointScoresOutput, parakeet::jointStateOutputs[0], parakeet::jointStateOutputs[1]});
    if (outputs[0].type != OnnxInput::ElementType::float32)
        throw ParakeetError::unexpectedModelShape();
    // The indices follow the order of the output names requested above: scores, then the two
    // states.
    m_pendingStates = {std::move(outputs[1]), std::move(outputs[2])};
    std::vector<float> values(std::size_t(outputs[0].bytes.size()) / sizeof(float));
    std::memcpy(values.data(), outputs[0].bytes.constData(), values.size() * sizeof(float));
    return values;
}

void ParakeetOnnxJoint::keepState()
{
    // Needs an earlier scores() call, as the pending states are default-constructed until then.
    // Copying leaves them intact, so a repeated call changes nothing.
    m_states = m_pendingStates;
}

} // namespace qm
