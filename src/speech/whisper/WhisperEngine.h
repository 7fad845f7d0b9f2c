// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/whisper/WhisperResult.h"

#include <QString>

#include <functional>
#include <stop_token>
#include <vector>

namespace qm {

struct DecodingOptions;
class WhisperTokenizer;

// A loaded Whisper-family speech engine. Transcriptions block and run on a
// worker thread; the caller serialises them (the transcription service holds
// its model gate around every run).
class WhisperEngine {
public:
    // Called once per decoding window, on the engine's thread; answering false
    // stops decoding after that window.
    using WindowCallback = std::function<bool()>;

    virtual ~WhisperEngine() = default;

    // The engine's tokenizer, or none when the loaded model carries none.
    virtual const WhisperTokenizer* tokenizer() const = 0;

    // Transcribes an audio file given by its path.
    virtual std::vector<WhisperResult> transcribe(const QString& audioPath, const DecodingOptions& options,
                                                  const WindowCallback& window, std::stop_token token) = 0;
    // Transcribes 16 kHz mono float samples.
    virtual std::vector<WhisperResult> transcribe(const std::vector<float>& samples, const DecodingOptions& options,
                                                  const WindowCallback& window, std::stop_token token) = 0;
};

} // namespace qm
