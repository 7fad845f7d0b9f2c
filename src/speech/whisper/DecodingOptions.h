// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LanguageChoice.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

// The decoding options of every Whisper-family run: the task, the language or
// language detection, the temperature fallback and quality thresholds, word
// timings, and the custom vocabulary as a prompt. An engine maps the fields it
// has onto its own parameters; the rest need no emulation.
struct DecodingOptions {
    enum class Task { transcribe, translate };
    // The engine's tokenizer: text to token ids.
    using Encoder = std::function<std::vector<int>(const QString& text)>;

    Task task = Task::transcribe;
    std::optional<QString> language; // none: detect it
    bool detectLanguage = true;
    bool verbose = false;
    float temperature = 0.0f;
    float temperatureIncrementOnFallback = 0.2f;
    int temperatureFallbackCount = 5;
    int sampleLength = 224; // tokens per window
    int topK = 5;
    bool usePrefillPrompt = true;
    bool skipSpecialTokens = false;
    bool withoutTimestamps = false;
    bool wordTimestamps = true;
    std::optional<float> maxInitialTimestamp;
    std::optional<int> maxWindowSeek;
    std::vector<float> clipTimestamps;
    float windowClipTime = 1.0f;
    std::optional<std::vector<int>> promptTokens;
    std::optional<std::vector<int>> prefixTokens;
    bool suppressBlank = false;
    std::vector<int> suppressTokens;
    std::optional<float> compressionRatioThreshold = 2.4f;
    std::optional<float> logProbThreshold = -1.0f;
    std::optional<float> firstTokenLogProbThreshold = -1.5f;
    std::optional<float> noSpeechThreshold = 0.6f;
    std::optional<int> concurrentWorkerCount; // none: the engine's default
    bool chunking = false;                    // no chunking strategy

    friend bool operator==(const DecodingOptions&, const DecodingOptions&) = default;

    // The options for a run. `choice` wins over `storedLanguage` (the raw
    // "language.choice" value; one that does not parse means automatic);
    // automatic gives no language and detection. A vocabulary that is not
    // blank becomes the prompt " " + the trimmed vocabulary, encoded with
    // `encode`, when an engine with a tokenizer is loaded (`encode` set).
    static DecodingOptions make(Task task, std::optional<LanguageChoice> choice, const QString& storedLanguage,
                                const QString& vocabulary, const Encoder& encode);
    // The same with the language and vocabulary settings. Any thread.
    static DecodingOptions fromSettings(Task task, std::optional<LanguageChoice> choice, const Encoder& encode);

    // Conditions the decoding on `earlier`, text heard just before this
    // audio (the earlier chunks of a live session): encoded as " " + the
    // trimmed text after any vocabulary prompt, so the engine, which keeps the
    // last tokens of a long prompt, keeps the newest text. Blank text, or no
    // `encode`, changes nothing.
    void addEarlierText(const QString& earlier, const Encoder& encode);
};

} // namespace qm
