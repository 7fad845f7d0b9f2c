// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/whisper/WhisperEngine.h"
#include "speech/whisper/WhisperTokenizer.h"

#include <memory>
#include <mutex>
#include <string>

struct whisper_context;

namespace qm {

// A Whisper-family engine over one loaded whisper.cpp context. Runs on the
// CPU with a fixed number of threads; one transcription at a time (a second
// caller waits), although the service already serialises them.
class WhisperCppEngine final : public WhisperEngine, private WhisperTokenizer {
public:
    // Files longer than this are run through voice activity detection when
    // the engine has its model: within one decoding window there is no
    // silence worth skipping.
    static constexpr std::size_t voiceActivityMinimumSamples = 30 * 16'000;

    // Takes ownership of `context`. `voiceActivityModel`: the path of a
    // verified Silero VAD file whisper.cpp loaded, or empty for none.
    WhisperCppEngine(whisper_context* context, int threads, std::string voiceActivityModel = {});
    ~WhisperCppEngine() override;
    WhisperCppEngine(const WhisperCppEngine&) = delete;
    WhisperCppEngine& operator=(const WhisperCppEngine&) = delete;

    const WhisperTokenizer* tokenizer() const override { return this; }

    // Decodes the file to 16 kHz mono with the media libraries, then runs as
    // for samples.
    std::vector<WhisperResult> transcribe(const QString& audioPath, const DecodingOptions& options,
                                          const WindowCallback& window, std::stop_token token) override;
    // One result for the whole input; long input skips the silence the voice
    // activity model finds, when the engine has one. `window` is asked after
    // every 30-second window; a false answer ends decoding there and the windows decoded so far
    // are the result. A stop request aborts within the running window and
    // throws CancellationError.
    std::vector<WhisperResult> transcribe(const std::vector<float>& samples, const DecodingOptions& options,
                                          const WindowCallback& window, std::stop_token token) override;

private:
    std::vector<int> encode(const QString& text) const override;
    WhisperResult collectResult(bool withWords) const;

    whisper_context* m_context;
    int m_threads;
    std::string m_voiceActivityModel;
    mutable std::mutex m_mutex;
};

} // namespace qm
