// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/OnnxSpeakerEmbedding.h"

#include "speech/diarization/DiarizationError.h"
#include "speech/diarization/FilterBankFrontEnd.h"
#include "platform/onnx/OnnxRuntimeError.h"
#include "platform/onnx/OnnxSession.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

constexpr auto inputName = "feats";
constexpr auto outputName = "embs";

} // namespace

OnnxSpeakerEmbedding::OnnxSpeakerEmbedding(const QString& path, int intraOpThreads)
{
    try {
        // The pipeline computes features and windows between its many short
        // runs: idle workers that spin would take the cores it needs.
        m_session = OnnxSession::fromFile(path, {OnnxSessionOptions::IdleWorkers::sleep, intraOpThreads});
    } catch (const OnnxRuntimeError&) {
        throw DiarizationError::modelNotLoadable();
    }
    const std::vector<std::string> outputs = m_session->outputNames();
    const auto input = m_session->declaredInput(inputName);
    if (!input || input->shape.size() != 3 || std::find(outputs.begin(), outputs.end(), outputName) == outputs.end())
        throw DiarizationError::unexpectedModelOutput();
}

OnnxSpeakerEmbedding::~OnnxSpeakerEmbedding() = default;

std::vector<float> OnnxSpeakerEmbedding::embed(std::span<const float> features, std::int64_t frames)
{
    OnnxInput result;
    try {
        result = m_session->runToTensor(
            {OnnxInput::floats(inputName, {1, frames, FilterBankFrontEnd::bands}, features)}, outputName);
    } catch (const OnnxRuntimeError&) {
        throw DiarizationError::unexpectedModelOutput();
    }
    if (result.type != OnnxInput::ElementType::float32 || result.elementCount() != dimension
        || result.shape.empty() || result.shape.back() != dimension
        || result.bytes.size() != qsizetype(dimension * sizeof(float)))
        throw DiarizationError::unexpectedModelOutput();
    std::vector<float> values(dimension);
    std::memcpy(values.data(), result.bytes.constData(), values.size() * sizeof(float));
    return values;
}

} // namespace qm
