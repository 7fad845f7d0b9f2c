// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// How a Whisper-family engine is created. The preparation always builds it for
// verified local files only: the engine never fetches anything itself, loads
// its models when it is created and skips a separate warm-up pass. Compute
// units and audio input stay at the engine's defaults.
struct WhisperEngineConfiguration {
    enum class LogLevel { debug, info, error };

    QString model;                          // the variant's name
    QString modelFolder;                    // the variant's folder on disk
    std::optional<QString> tokenizerFolder; // a packaged tokenizer, when the application ships one
    std::optional<QString> voiceActivityModel; // a verified Silero VAD file, when one is installed
    bool download = false;
    bool load = true;
    bool prewarm = false;
    bool verbose = false;
    LogLevel logLevel = LogLevel::info;

    bool operator==(const WhisperEngineConfiguration&) const = default;
};

} // namespace qm
