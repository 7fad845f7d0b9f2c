// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/WhisperEngine.h"

#include <functional>
#include <stop_token>
#include <vector>

namespace qm {

class WhisperModelHost;

// One transcription on the loaded Whisper-family engine, as the file and the
// sample entries both run it: under the model gate's one permit and a use
// lease on the speech worker, the lease given back however the run ends.
class WhisperLeasedRun {
public:
    using Run = std::function<std::vector<WhisperResult>(const DecodingOptions::Encoder&)>;

    // The encoder of the engine's tokenizer for the custom-vocabulary and
    // earlier-text prompts; empty when the engine has none.
    static DecodingOptions::Encoder promptEncoder(const WhisperEngine& engine);

    // Waits for the gate and the lease, then `run(encoder)`. Throws what the
    // wait or the run throws, cancellation included.
    static std::vector<WhisperResult> transcribe(WhisperModelHost& host, const WhisperEngine& engine,
                                                 LocalComputeCoordinator::Workload workload, std::stop_token token,
                                                 const Run& run);
};

} // namespace qm
