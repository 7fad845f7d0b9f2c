// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/whisper/WhisperEngineBackend.h"

#include <QString>

struct whisper_vad_context;

namespace qm {

// Creates Whisper-family engines with whisper.cpp on the CPU. A variant's
// model is its one ggml file (WhisperGgmlModelFile) in the variant's folder;
// the preparation has verified it against its pin before asking.
class WhisperCppBackend final : public WhisperEngineBackend {
public:
    // `threads`: decoding threads; 0 lets each transcription take as many as
    // there are processors free at its start (see WhisperCppEngine). `stretchSeconds`: how much of a file
    // its engines decode in one whisper.cpp run (tests shorten it to put
    // stretch ends inside a short recording).
    explicit WhisperCppBackend(int threads = 0, int stretchSeconds = 5 * 60);

    // False on a processor without the instructions the engine is built for.
    bool isAvailable() const override;
    // Loads the model file of the configuration's variant; a stop request is
    // honoured before and after the load. Throws WhisperModelLoadError for a
    // file whisper.cpp cannot load, leaving nothing loaded.
    std::shared_ptr<WhisperEngine> create(const WhisperEngineConfiguration& configuration,
                                          std::stop_token token) override;
    // The same for a model file given by its path, with the voice activity
    // model of long files (empty: none).
    std::shared_ptr<WhisperEngine> createFromFile(const QString& modelPath, std::stop_token token,
                                                  const QString& voiceActivityModel = {}) const;

private:
    // The voice activity model in the file, or none when whisper.cpp cannot
    // load it (logged): files then transcribe without it.
    static whisper_vad_context* loadVoiceActivityModel(const QString& path);

    int m_threads;
    int m_stretchSeconds;
};

} // namespace qm
