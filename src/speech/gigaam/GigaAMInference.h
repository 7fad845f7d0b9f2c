// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/gigaam/CTCTranscript.h"
#include "speech/gigaam/CTCVocabulary.h"

#include <span>

namespace qm {

class LogMelFrontEnd;
class OnnxSession;

// One recognition with a loaded CTC model.
class GigaAMInference {
public:
    GigaAMInference() = delete;

    static constexpr const char* featuresInput = "features";
    static constexpr const char* featureLengthsInput = "feature_lengths";
    static constexpr const char* logProbsOutput = "log_probs";

    // Makes the log-mel features of the 16 kHz samples, runs the model once
    // over all of them ("features" [1, 64, T] and "feature_lengths" [1] = T),
    // and decodes its "log_probs" greedily. A model without that output fails
    // with GigaAMError code 5 before it runs; the runtime's own failures pass
    // through as OnnxRuntimeError.
    static CTCTranscript runCTC(OnnxSession& session, const LogMelFrontEnd& frontEnd, const CTCVocabulary& vocabulary,
                                std::span<const float> samples);
};

} // namespace qm
