// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperCppEngine.h"

#include "base/CancellationError.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/whisper/WhisperCppParameters.h"
#include "speech/whisper/WhisperNonSpeechText.h"

#include <whisper.h>

#include <atomic>
#include <cmath>

namespace qm {

namespace {

// What the callbacks of one run share. whisper.cpp calls the progress
// callback before the first window and after every window, and the abort
// callback before every computation, so a stop request ends the run inside
// the current window.
struct RunControl {
    const WhisperEngine::WindowCallback* window = nullptr;
    std::stop_token token;
    bool started = false;
    std::atomic_bool windowDeclined = false;
};

void onProgress(whisper_context*, whisper_state*, int, void* data)
{
    auto* control = static_cast<RunControl*>(data);
    // The call before the first window has nothing decoded to report.
    if (!control->started) {
        control->started = true;
        return;
    }
    if (*control->window && !(*control->window)())
        control->windowDeclined = true;
}

bool shouldAbort(void* data)
{
    auto* control = static_cast<RunControl*>(data);
    return control->windowDeclined || control->token.stop_requested();
}

// whisper.cpp's times are in hundredths of a second.
float seconds(int64_t centiseconds)
{
    return static_cast<float>(centiseconds) / 100.0f;
}

// The words of a segment from its text tokens: a token whose text begins with
// a space starts a new word; a word runs from its first token's start to its
// last token's end.
std::vector<TranscriptionWordTiming> wordsOf(whisper_context* context, int segment)
{
    std::vector<TranscriptionWordTiming> words;
    double logSum = 0;
    int count = 0;
    const whisper_token endOfText = whisper_token_eot(context);
    for (int i = 0; i < whisper_full_n_tokens(context, segment); ++i) {
        const whisper_token_data data = whisper_full_get_token_data(context, segment, i);
        if (data.id >= endOfText)
            continue;
        const QString piece = QString::fromUtf8(whisper_full_get_token_text(context, segment, i));
        if (words.empty() || piece.startsWith(u' ')) {
            if (!words.empty())
                words.back().probability = static_cast<float>(std::exp(logSum / std::max(count, 1)));
            words.push_back({piece.trimmed(), seconds(data.t0), seconds(data.t1), 0});
            logSum = 0;
            count = 0;
        } else {
            words.back().word += piece;
            words.back().end = seconds(data.t1);
        }
        logSum += data.plog;
        ++count;
    }
    if (!words.empty())
        words.back().probability = static_cast<float>(std::exp(logSum / std::max(count, 1)));
    return words;
}

TranscriptionSegment segmentOf(whisper_context* context, int index, bool withWords)
{
    TranscriptionSegment segment;
    segment.id = index;
    segment.start = seconds(whisper_full_get_segment_t0(context, index));
    segment.end = seconds(whisper_full_get_segment_t1(context, index));
    segment.text = QString::fromUtf8(whisper_full_get_segment_text(context, index));
    segment.noSpeechProb = whisper_full_get_segment_no_speech_prob(context, index);
    double logSum = 0;
    const int tokens = whisper_full_n_tokens(context, index);
    for (int i = 0; i < tokens; ++i) {
        const whisper_token_data data = whisper_full_get_token_data(context, index, i);
        segment.tokens.push_back(data.id);
        logSum += data.plog;
    }
    segment.avgLogprob = tokens > 0 ? static_cast<float>(logSum / tokens) : 0.0f;
    if (withWords)
        segment.words = wordsOf(context, index);
    return segment;
}

} // namespace

WhisperCppEngine::WhisperCppEngine(whisper_context* context, int threads, std::string voiceActivityModel)
    : m_context(context), m_threads(threads), m_voiceActivityModel(std::move(voiceActivityModel))
{
}

WhisperCppEngine::~WhisperCppEngine()
{
    whisper_free(m_context);
}

std::vector<WhisperResult> WhisperCppEngine::transcribe(const QString& audioPath, const DecodingOptions& options,
                                                        const WindowCallback& window, std::stop_token token)
{
    const std::vector<float> samples = loadAudioSamples(audioPath);
    throwIfCancelled(token);
    return transcribe(samples, options, window, token);
}

std::vector<WhisperResult> WhisperCppEngine::transcribe(const std::vector<float>& samples, const DecodingOptions& options,
                                                        const WindowCallback& window, std::stop_token token)
{
    throwIfCancelled(token);
    const std::scoped_lock lock(m_mutex);
    RunControl control;
    control.window = &window;
    control.token = token;
    WhisperCppParameters parameters(options, m_threads);
    whisper_full_params& params = parameters.params();
    params.progress_callback = onProgress;
    params.progress_callback_user_data = &control;
    params.abort_callback = shouldAbort;
    params.abort_callback_user_data = &control;
    // Silence is skipped rather than decoded, where a model would invent
    // words for it; the segment times stay those of the original audio.
    if (!m_voiceActivityModel.empty() && samples.size() > voiceActivityMinimumSamples) {
        params.vad = true;
        params.vad_model_path = m_voiceActivityModel.c_str();
    }
    const int status = whisper_full(m_context, params, samples.data(), static_cast<int>(samples.size()));
    throwIfCancelled(token);
    if (status != 0 && !control.windowDeclined)
        throw std::runtime_error("whisper.cpp could not transcribe the audio (status " + std::to_string(status) + ")");
    // A declined window leaves the windows decoded before it as the result.
    return {collectResult(params.token_timestamps)};
}

WhisperResult WhisperCppEngine::collectResult(bool withWords) const
{
    WhisperResult result;
    const int count = whisper_full_n_segments(m_context);
    for (int i = 0; i < count; ++i) {
        TranscriptionSegment segment = segmentOf(m_context, i, withWords);
        // "[BLANK_AUDIO]" over silence, "*hiss*" over noise: not speech.
        if (WhisperNonSpeechText::isAnnotationOnly(segment.text))
            continue;
        segment.id = int(result.segments.size());
        result.text += segment.text;
        result.segments.push_back(std::move(segment));
    }
    result.text = result.text.trimmed();
    if (const char* language = whisper_lang_str(whisper_full_lang_id(m_context)))
        result.language = QString::fromLatin1(language);
    return result;
}

std::vector<int> WhisperCppEngine::encode(const QString& text) const
{
    // Every token covers at least one byte, so the text's length bounds the
    // count and one call suffices (a size query would log an error).
    const std::string utf8 = text.toStdString();
    std::vector<whisper_token> tokens(utf8.size());
    const int written = whisper_tokenize(m_context, utf8.c_str(), tokens.data(), static_cast<int>(tokens.size()));
    tokens.resize(static_cast<std::size_t>(std::max(written, 0)));
    return {tokens.begin(), tokens.end()};
}

} // namespace qm
