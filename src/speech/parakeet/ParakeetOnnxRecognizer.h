// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/ParakeetModelBundle.h"
#include "speech/parakeet/ParakeetTranscript.h"
#include "speech/parakeet/TdtGreedyDecoder.h"

#include <memory>
#include <span>
#include <stop_token>

namespace qm {

class OnnxSession;

// One pack's three graphs and vocabulary: front end, encoder and
// decoder-joint, decoded greedily. Long audio is recognised in overlapping
// chunks whose words are joined at the middle of each overlap. Calls block;
// one at a time.
class ParakeetOnnxRecognizer {
public:
    static constexpr int sampleRate = 16000;
    // 10 ms feature hop, eight times subsampled by the encoder.
    static constexpr double secondsPerFrame = 0.08;
    static constexpr qsizetype defaultChunkSamples = 20 * sampleRate;
    static constexpr qsizetype defaultOverlapSamples = 4 * sampleRate;

    struct Sessions {
        std::shared_ptr<OnnxSession> frontEnd;
        std::shared_ptr<OnnxSession> encoder;
        std::shared_ptr<OnnxSession> decoderJoint;
    };

    // Throws ParakeetError 3 for an empty vocabulary.
    ParakeetOnnxRecognizer(Sessions sessions, ParakeetVocabulary vocabulary);

    // Words of the whole recording, chunk by chunk; stops between chunks
    // with CancellationError when `token` asks. Runtime failures leave as
    // OnnxRuntimeError, graphs of the wrong form as ParakeetError.
    ParakeetTranscript recognize(std::span<const float> samples, std::stop_token token = {});
    // Words of one chunk, their times offset by `offsetSeconds`.
    ParakeetTranscript recognizeChunk(std::span<const float> samples, double offsetSeconds);

    qsizetype chunkSamples = defaultChunkSamples;
    qsizetype overlapSamples = defaultOverlapSamples;
    TdtGreedyDecoder::Settings decoding;

private:
    Sessions m_sessions;
    ParakeetVocabulary m_vocabulary;
};

} // namespace qm
