// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMInference.h"

#include "speech/gigaam/CTCDecoder.h"
#include "speech/gigaam/GigaAMError.h"
#include "speech/gigaam/LogMelFrontEnd.h"
#include "platform/onnx/OnnxSession.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

// Turns samples into a transcript in one pass: log-mel features, a single model run, then decoding
// of the scores. The output name is checked before the features are computed, so a model that
// cannot be decoded costs no further work.
bool hasOutput(const OnnxSession& session, const std::string& name)
{
    const std::vector<std::string> names = session.outputNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The output's bytes read as 32-bit floats; a trailing partial float is dropped.
std::vector<float> floatsOf(const QByteArray& bytes)
{
    // The division rounds down: 10 bytes give 2 floats, and memcpy then copies 8 bytes.
    std::vector<float> values(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(values.data(), bytes.constData(), values.size() * sizeof(float));
    return values;
}

} // namespace

CTCTranscript GigaAMInference::runCTC(OnnxSession& session, const LogMelFrontEnd& frontEnd,
                                      const CTCVocabulary& vocabulary, std::span<const float> samples)
{
    if (!hasOutput(session, logProbsOutput))
        throw GigaAMError::noCTCOutput();
    const LogMelFeatures features = frontEnd.logMelFeatures(samples);
    // Kept as a named local because the length input below is a span over its address, which has
    // to stay valid through run().
    const std::int64_t frames = features.frames;
    const std::vector<OnnxInput> inputs{
        OnnxInput::floats(featuresInput, {1, LogMelFrontEnd::nMels, frames}, features.values),
        OnnxInput::int64s(featureLengthsInput, {1}, std::span<const std::int64_t>(&frames, 1)),
    };
    const std::vector<float> scores = floatsOf(session.run(inputs, logProbsOutput));
    // Taken from the samples, not the frames: 32,000 samples at 16 kHz last 2.0 seconds.
    const double duration = double(samples.size()) / double(LogMelFrontEnd::sampleRate);
    return CTCDecoder::decodeCTC(scores, duration, vocabulary);
}

} // namespace qm
