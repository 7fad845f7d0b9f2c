// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperCppParameters.h"

#include "speech/whisper/DecodingOptions.h"

#include <limits>

namespace qm {

namespace {

// The language whisper.cpp is told: a code it knows, else "auto" (detection).
std::string languageOf(const DecodingOptions& options)
{
    if (options.detectLanguage || !options.language)
        return "auto";
    const std::string code = options.language->toLower().toStdString();
    return whisper_lang_id(code.c_str()) >= 0 ? code : std::string("auto");
}

} // namespace

WhisperCppParameters::WhisperCppParameters(const DecodingOptions& options, int threads)
    : m_language(languageOf(options)), m_params(whisper_full_default_params(WHISPER_SAMPLING_GREEDY))
{
    whisper_full_params& p = m_params;
    p.n_threads = threads;
    p.print_progress = false;
    p.print_realtime = false;
    p.print_special = false;
    p.print_timestamps = false;
    p.translate = options.task == DecodingOptions::Task::translate;
    p.language = m_language.c_str();
    // whisper.cpp's detect_language means "detect, then stop"; "auto" detects
    // and transcribes.
    p.detect_language = false;
    p.no_timestamps = options.withoutTimestamps;
    p.token_timestamps = options.wordTimestamps && !options.withoutTimestamps;
    p.suppress_blank = options.suppressBlank;
    if (options.maxInitialTimestamp)
        p.max_initial_ts = *options.maxInitialTimestamp;
    // The fallback schedule: the first temperature, then one step more per
    // fallback up to 1.0 (whisper.cpp's loop); no fallback means one pass.
    p.temperature = options.temperature;
    p.temperature_inc = options.temperatureFallbackCount > 0 ? options.temperatureIncrementOnFallback : 0.0f;
    // A threshold the options leave out is one that never triggers.
    p.logprob_thold = options.logProbThreshold.value_or(-std::numeric_limits<float>::infinity());
    p.no_speech_thold = options.noSpeechThreshold.value_or(1.0f);
    // whisper.cpp's repetition check is an entropy floor (2.4 in its own
    // defaults, the same figure as the compression-ratio ceiling it replaces).
    p.entropy_thold = options.compressionRatioThreshold ? *options.compressionRatioThreshold : 0.0f;
    if (options.promptTokens && !options.promptTokens->empty()) {
        p.prompt_tokens = options.promptTokens->data();
        p.prompt_n_tokens = static_cast<int>(options.promptTokens->size());
    }
}

} // namespace qm
