// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetOnnxRecognizer.h"

#include "base/CancellationError.h"
#include "platform/onnx/OnnxSession.h"
#include "speech/parakeet/ParakeetChunks.h"
#include "speech/parakeet/ParakeetError.h"
#include "speech/parakeet/ParakeetOnnxJoint.h"
#include "speech/parakeet/ParakeetTensorNames.h"
#include "speech/parakeet/ParakeetTokenText.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

// Turns samples into timed words by passing them through three graphs. recognize() plans
// overlapping chunks, sends them one by one to recognizeChunk() and merges their words.
// recognizeChunk() runs the front end, feeds its features and length to the encoder, then lets the
// greedy decoder step the joint over the encoded frames. The joint is made anew per chunk, so no
// decoder state crosses from one chunk to the next. Output tensors are checked for type before
// their bytes are read as numbers.
std::vector<float> floatsOf(const OnnxInput& tensor)
{
    if (tensor.type != OnnxInput::ElementType::float32)
        throw ParakeetError::unexpectedModelShape();
    std::vector<float> values(std::size_t(tensor.bytes.size()) / sizeof(float));
    std::memcpy(values.data(), tensor.bytes.constData(), values.size() * sizeof(float));
    return values;
}

// The first value of an integer tensor of either width.
std::int64_t firstInteger(const OnnxInput& tensor)
{
    // The size test keeps the copy within the tensor's bytes, and memcpy avoids relying on their
    // alignment. A 32-bit value is widened on return.
    if (tensor.type == OnnxInput::ElementType::int64 && tensor.bytes.size() >= qsizetype(sizeof(std::int64_t))) {
        std::int64_t value = 0;
        std::memcpy(&value, tensor.bytes.constData(), sizeof value);
        return value;
    }
    if (tensor.type == OnnxInput::ElementType::int32 && tensor.bytes.size() >= qsizetype(sizeof(std::int32_t))) {
        std::int32_t value = 0;
        std::memcpy(&value, tensor.bytes.constData(), sizeof value);
        return value;
    }
    throw ParakeetError::unexpectedModelShape();
}

// The integer type the graph declares for an input; 64 bits when it does not say.
OnnxInput::ElementType integerType(const OnnxSession& session, const char* name)
{
    const std::optional<OnnxInput> input = session.declaredInput(name);
    return input ? input->type : OnnxInput::ElementType::int64;
}

// A tensor under another input's name, with an integer one converted to the
// width that input declares.
OnnxInput renamed(OnnxInput tensor, const OnnxSession& session, const char* name)
{
    const OnnxInput::ElementType wanted = integerType(session, name);
    // Float tensors and integers of the right width keep their data and change only their name.
    // Otherwise a single value is carried over, which is enough for the length of a batch of one.
    if (tensor.type != OnnxInput::ElementType::float32 && tensor.type != wanted) {
        const std::int64_t value[] = {firstInteger(tensor)};
        return OnnxInput::integers(name, wanted, {1}, value);
    }
    tensor.name = name;
    return tensor;
}

float meanProbability(const std::vector<TdtToken>& tokens)
{
    // A chunk without tokens scores 0, which also avoids dividing by zero.
    if (tokens.empty())
        return 0;
    double sum = 0;
    for (const TdtToken& token : tokens)
        sum += token.probability;
    return float(sum / double(tokens.size()));
}

} // namespace

ParakeetOnnxRecognizer::ParakeetOnnxRecognizer(Sessions sessions, ParakeetVocabulary vocabulary)
    : m_sessions(std::move(sessions))
    , m_vocabulary(std::move(vocabulary))
{
    if (m_vocabulary.isEmpty())
        throw ParakeetError::emptyVocabulary();
    // The blank is the last id, so the ids run from 0 to the blank.
    qint64 largest = 0;
    for (auto it = m_vocabulary.cbegin(); it != m_vocabulary.cend(); ++it)
        largest = std::max(largest, it.key());
    // Counts the id range, not the entries: ids 0, 1 and 5 give 6, so a gap in the file does not
    // shift the blank.
    decoding.vocabularySize = largest + 1;
}

ParakeetTranscript ParakeetOnnxRecognizer::recognize(std::span<const float> samples, std::stop_token token)
{
    const std::vector<ParakeetChunks::Chunk> chunks = ParakeetChunks::plan(qsizetype(samples.size()), chunkSamples,
                                                                           overlapSamples);
    std::vector<std::vector<WordStamp>> chunkWords;
    double confidenceSum = 0;
    for (const ParakeetChunks::Chunk& chunk : chunks) {
        // The token is looked at before each chunk starts; a chunk already running is finished
        // first.
        throwIfCancelled(token);
        // The offset puts the chunk's word times on the recording's clock: a chunk starting at
        // sample 256000 gets 256000 / 16000 = 16 s. The conversion to double comes before the
        // division, so fractions of a second survive.
        ParakeetTranscript part = recognizeChunk(samples.subspan(std::size_t(chunk.first), std::size_t(chunk.count)),
                                                 double(chunk.first) / sampleRate);
        confidenceSum += part.confidence;
        chunkWords.push_back(std::move(part.words));
    }
    ParakeetTranscript transcript;
    transcript.words = ParakeetChunks::merge(chunkWords, chunks, sampleRate);
    // A plain mean over chunks, whatever their length: 0.9 and 0 give 0.45. Without chunks the
    // confidence is 0.
    transcript.confidence = chunks.empty() ? 0.0f : float(confidenceSum / double(chunks.size()));
    return transcript;
}

ParakeetTranscript ParakeetOnnxRecognizer::recognizeChunk(std::span<const float> samples, double offsetSeconds)
{
    const std::int64_t sampleCount[] = {std::int64_t(samples.size())};
    OnnxSession& frontEnd = *m_sessions.frontEnd;
    std::vector<OnnxInput> features = frontEnd.runToTensors(
        {OnnxInput::floats(parakeet::waveformsInput, {1, std::int64_t(samples.size())}, samples),
         OnnxInput::integers(parakeet::waveformLengthsInput, integerType(frontEnd, parakeet::waveformLengthsInput), {1},
                             sampleCount)},
        {parakeet::featuresOutput, parakeet::featureLengthsOutput});

    OnnxSession& encoder = *m_sessions.encoder;
    const std::vector<OnnxInput> encoded = encoder.runToTensors(
        {renamed(std::move(features[0]), encoder, parakeet::encoderFeaturesInput),
         renamed(std::move(features[1]), encoder, parakeet::encoderLengthInput)},
        {parakeet::encodedOutput, parakeet::encodedLengthsOutput});
    const std::vector<float> frames = floatsOf(encoded[0]);
    const std::vector<std::int64_t>& shape = encoded[0].shape;
    // The joint indexes the values by these dimensions, so their product must equal the number of
    // floats: [1, 1024, 250] needs 256000. The rank is tested first because the other tests read
    // shape[0] to shape[2].
    if (shape.size() != 3 || shape[0] != 1 || std::size_t(shape[1] * shape[2]) != frames.size())
        throw ParakeetError::unexpectedModelShape();
    // Keeps the decoder within the frames the tensor holds: a reported length of 251 for 250
    // frames becomes 250, a negative one 0.
    const std::int64_t frameCount = std::clamp<std::int64_t>(firstInteger(encoded[1]), 0, shape[2]);

    // Takes the full shape[2], not frameCount, because it is the stride between one frame's
    // values; the decoder alone gets the shorter count. The joint only views the frames vector,
    // which must live until decoding ends.
    ParakeetOnnxJoint joint(*m_sessions.decoderJoint, frames, shape[1], shape[2]);
    const std::vector<TdtToken> tokens = TdtGreedyDecoder::decode(joint, frameCount, decoding);
    return {ParakeetTokenText::words(tokens, m_vocabulary, secondsPerFrame, offsetSeconds), meanProbability(tokens)};
}

} // namespace qm
