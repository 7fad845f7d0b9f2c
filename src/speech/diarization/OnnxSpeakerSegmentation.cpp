// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/OnnxSpeakerSegmentation.h"

#include "speech/diarization/DiarizationError.h"
#include "speech/diarization/PowersetClasses.h"
#include "platform/onnx/OnnxRuntimeError.h"
#include "platform/onnx/OnnxSession.h"

#include <cstring>

namespace qm {

OnnxSpeakerSegmentation::OnnxSpeakerSegmentation(const QString& path, int intraOpThreads)
{
    try {
        // The pipeline computes features and windows between its many short
        // runs: idle workers that spin would take the cores it needs.
        m_session = OnnxSession::fromFile(path, {OnnxSessionOptions::IdleWorkers::sleep, intraOpThreads});
        const std::vector<std::string> inputs = m_session->inputNames();
        const std::vector<std::string> outputs = m_session->outputNames();
        if (inputs.size() != 1 || outputs.empty())
            throw DiarizationError::unexpectedModelOutput();
        m_input = inputs.front();
        m_output = outputs.front();
    } catch (const OnnxRuntimeError&) {
        throw DiarizationError::modelNotLoadable();
    }
}

OnnxSpeakerSegmentation::~OnnxSpeakerSegmentation() = default;

std::vector<float> OnnxSpeakerSegmentation::scores(std::span<const float> window)
{
    OnnxInput result;
    try {
        result = m_session->runToTensor({OnnxInput::floats(m_input, {1, 1, std::int64_t(window.size())}, window)},
                                        m_output);
    } catch (const OnnxRuntimeError&) {
        throw DiarizationError::unexpectedModelOutput();
    }
    if (result.type != OnnxInput::ElementType::float32 || result.shape.size() != 3 || result.shape[0] != 1
        || result.shape[1] <= 0 || result.shape[2] != PowersetClasses::classCount
        || result.bytes.size() != qsizetype(result.elementCount() * sizeof(float)))
        throw DiarizationError::unexpectedModelOutput();
    std::vector<float> values(std::size_t(result.elementCount()));
    std::memcpy(values.data(), result.bytes.constData(), values.size() * sizeof(float));
    return values;
}

SegmentationFrameLayout OnnxSpeakerSegmentation::frameLayout(std::int64_t windowSamples, std::int64_t frames) const
{
    if (windowSamples >= receptiveField && frames == (windowSamples - receptiveField) / convolutionStep + 1)
        return {double(convolutionStep), double(receptiveField)};
    return SegmentationFrameLayout::evenlySpread(windowSamples, frames);
}

} // namespace qm
