// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/TextToSpeechConfig.h"
#include "speech/voice/UnicodeProcessor.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qm {

class OnnxSession;
struct VoiceStyle;

// What one synthesis pass gives: mono samples at the engine's sample rate,
// the texts one after the other, and each text's spoken length in seconds.
struct SynthesisResult {
    std::vector<float> samples;
    std::vector<float> durations;
};

// The local neural voice: four graphs (duration predictor, text encoder,
// vector estimator, vocoder) run on the CPU over the character front end.
// Immutable once loaded, but one engine runs one synthesis at a time: its
// owner keeps every call on the model's lane.
class TextToSpeech {
public:
    // Loads "tts.json", the four graphs and "unicode_indexer.json" from
    // `folder`, each graph's runs shared by `intraOpThreads` threads (0: the
    // runtime's default). The first failure is thrown unchanged (file, JSON or
    // runtime error); nothing of a partial load is kept.
    static std::unique_ptr<TextToSpeech> load(const QString& folder, int intraOpThreads = 0);

    ~TextToSpeech();
    TextToSpeech(const TextToSpeech&) = delete;
    TextToSpeech& operator=(const TextToSpeech&) = delete;

    // One pass over a batch of texts (one language each): durations divided
    // by `speed`, `steps` denoising steps from fresh noise, then the vocoder.
    // Throws OnnxRuntimeError for any failing run.
    SynthesisResult synthesize(const QStringList& texts, const QStringList& languages, const VoiceStyle& style,
                               int steps, float speed);

    std::int64_t sampleRate() const { return m_config.sampleRate; }
    const TextToSpeechConfig& config() const { return m_config; }

private:
    struct Sessions;
    TextToSpeech(TextToSpeechConfig config, std::unique_ptr<Sessions> sessions, UnicodeProcessor textProcessor);

    TextToSpeechConfig m_config;
    std::unique_ptr<Sessions> m_sessions;
    UnicodeProcessor m_textProcessor;
};

} // namespace qm
