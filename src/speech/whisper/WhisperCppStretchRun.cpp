// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperCppStretchRun.h"

#include "base/CancellationError.h"
#include "speech/whisper/WhisperCppParameters.h"
#include "speech/whisper/WhisperNonSpeechText.h"

#include <whisper.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace qm {

// What the callbacks of one whisper.cpp run share. whisper.cpp calls the
// progress callback before the first window and after every window, and the
// abort callback before every computation, so a stop request ends the run
// inside the current window, and the end of a stretch before the next window.
struct WhisperCppStretchRun::Control {
    const WhisperEngine::WindowCallback* window = nullptr;
    std::stop_token token;
    // The frame the run starts at, and the frame past which its windows stop
    // (none for the last stretch, which runs to its end).
    std::int64_t startFrame = 0;
    std::optional<std::int64_t> endFrame;
    bool started = false;
    // The least frame the windows are known to have reached: the end of the
    // last segment, or the progress figure's lower bound when a stretch of
    // silence wrote none.
    std::int64_t reached = 0;
    std::atomic_bool declined = false;
    std::atomic_bool stretchDone = false;
};

namespace {

using Control = WhisperCppStretchRun::Control;

void onProgress(whisper_context*, whisper_state* state, int progress, void* data)
{
    auto* control = static_cast<Control*>(data);
    // The call before the first window has nothing decoded to report.
    if (!control->started) {
        control->started = true;
        return;
    }
    if (*control->window && !(*control->window)()) {
        control->declined = true;
        return;
    }
    if (!control->endFrame)
        return;
    // whisper.cpp reports 100 * (seek - start) / (end - start), rounded down.
    const std::int64_t span = whisper_n_len_from_state(state) - control->startFrame;
    control->reached = control->startFrame + (progress * span + 99) / 100;
    if (const int segments = whisper_full_n_segments_from_state(state); segments > 0)
        control->reached = std::max(control->reached, whisper_full_get_segment_t1_from_state(state, segments - 1));
    if (control->reached >= *control->endFrame)
        control->stretchDone = true;
}

bool shouldAbort(void* data)
{
    auto* control = static_cast<Control*>(data);
    return control->declined || control->stretchDone || control->token.stop_requested();
}

// whisper.cpp's times are in hundredths of a second, one spectrogram frame.
float seconds(int64_t centiseconds)
{
    return static_cast<float>(centiseconds) / 100.0f;
}

// The words of a segment from its text tokens: a token whose text begins with
// a space starts a new word; a word runs from its first token's start to its
// last token's end.
std::vector<TranscriptionWordTiming> wordsOf(whisper_context* context, int segment, std::int64_t shift)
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
            words.push_back({piece.trimmed(), seconds(data.t0 + shift), seconds(data.t1 + shift), 0});
            logSum = 0;
            count = 0;
        } else {
            words.back().word += piece;
            words.back().end = seconds(data.t1 + shift);
        }
        logSum += data.plog;
        ++count;
    }
    if (!words.empty())
        words.back().probability = static_cast<float>(std::exp(logSum / std::max(count, 1)));
    return words;
}

TranscriptionSegment segmentOf(whisper_context* context, int index, bool withWords, std::int64_t shift)
{
    TranscriptionSegment segment;
    segment.start = seconds(whisper_full_get_segment_t0(context, index) + shift);
    segment.end = seconds(whisper_full_get_segment_t1(context, index) + shift);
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
        segment.words = wordsOf(context, index, shift);
    return segment;
}

} // namespace

std::int64_t WhisperCppStretchRun::lookaheadSamples(std::int64_t stretchFrames)
{
    // One window (30 s), the progress figure's rounding (a hundredth of the
    // stretch and its lookahead) and two seconds to spare.
    return (3000 + 300 + stretchFrames / 50) * samplesPerFrame;
}

std::int64_t WhisperCppStretchRun::heldSamples(std::int64_t stretchFrames)
{
    return (leadFrames + stretchFrames) * samplesPerFrame + lookaheadSamples(stretchFrames);
}

WhisperCppStretchRun::WhisperCppStretchRun(whisper_context* context, int threads,
                                           const std::string& voiceActivityModel, const DecodingOptions& options,
                                           const WhisperEngine::WindowCallback& window, std::stop_token token,
                                           std::int64_t stretchFrames)
    : m_context(context),
      m_threads(threads),
      m_voiceActivityModel(voiceActivityModel),
      m_options(options),
      m_window(window),
      m_token(std::move(token)),
      m_stretchFrames(stretchFrames)
{
}

bool WhisperCppStretchRun::decode(std::span<const float> samples, std::int64_t firstSample, bool last)
{
    if (m_over)
        return false;
    throwIfCancelled(m_token);
    const std::int64_t firstFrame = firstSample / samplesPerFrame;
    const std::int64_t offsetFrames = m_resumeFrame - firstFrame;
    // Nothing past the resume point: whisper.cpp given no samples would
    // decode the spectrogram of its previous run again.
    if (std::int64_t(samples.size()) <= offsetFrames * samplesPerFrame) {
        m_over = true;
        return false;
    }
    Control control;
    control.window = &m_window;
    control.token = m_token;
    control.startFrame = offsetFrames;
    if (!last)
        control.endFrame = offsetFrames + m_stretchFrames;
    WhisperCppParameters parameters(m_options, m_threads);
    whisper_full_params& params = parameters.params();
    params.progress_callback = onProgress;
    params.progress_callback_user_data = &control;
    params.abort_callback = shouldAbort;
    params.abort_callback_user_data = &control;
    params.offset_ms = int(offsetFrames * 10);
    if (m_started) {
        // The text so far is the context, as between the windows of one run;
        // the prompt was given once, at the start.
        params.no_context = false;
        params.prompt_tokens = nullptr;
        params.prompt_n_tokens = 0;
    }
    // Silence is skipped rather than decoded, where a model would invent
    // words for it; the segment times stay those of the original audio.
    if (!m_voiceActivityModel.empty() && (m_started || !last || samples.size() > voiceActivityMinimumSamples)) {
        params.vad = true;
        params.vad_model_path = m_voiceActivityModel.c_str();
    }
    const int status = whisper_full(m_context, params, samples.data(), int(samples.size()));
    throwIfCancelled(m_token);
    if (status != 0 && !control.declined && !control.stretchDone)
        throw std::runtime_error("whisper.cpp could not transcribe the audio (status " + std::to_string(status) + ")");
    // A declined window leaves the windows decoded before it as the result.
    collect(firstFrame, params.token_timestamps);
    if (!m_started)
        keepLanguage();
    m_started = true;
    m_declined = control.declined;
    if (m_declined || last) {
        m_over = true;
        return false;
    }
    m_resumeFrame = resumeAfter(control, firstFrame, std::int64_t(samples.size()));
    return true;
}

std::int64_t WhisperCppStretchRun::resumeAfter(const Control& control, std::int64_t firstFrame,
                                               std::int64_t samples) const
{
    // A run that ended by itself has used the whole stretch.
    return firstFrame + (control.stretchDone ? control.reached : samples / samplesPerFrame);
}

std::int64_t WhisperCppStretchRun::keepFrom() const
{
    // With voice activity detection whisper.cpp decodes the speech it finds,
    // so the stretch starts at the resume point itself.
    const std::int64_t lead = m_voiceActivityModel.empty() ? leadFrames : 0;
    return std::max<std::int64_t>(0, m_resumeFrame - lead) * samplesPerFrame;
}

void WhisperCppStretchRun::collect(std::int64_t shiftFrames, bool withWords)
{
    const int count = whisper_full_n_segments(m_context);
    for (int i = 0; i < count; ++i) {
        TranscriptionSegment segment = segmentOf(m_context, i, withWords, shiftFrames);
        // "[BLANK_AUDIO]" over silence, "*hiss*" over noise: not speech.
        if (WhisperNonSpeechText::isAnnotationOnly(segment.text))
            continue;
        segment.id = int(m_result.segments.size());
        m_result.text += segment.text;
        m_result.segments.push_back(std::move(segment));
    }
}

void WhisperCppStretchRun::keepLanguage()
{
    const char* language = whisper_lang_str(whisper_full_lang_id(m_context));
    if (!language)
        return;
    m_result.language = QString::fromLatin1(language);
    // Found once at the start, as in one run; the later stretches are told it.
    m_options.language = m_result.language;
    m_options.detectLanguage = false;
}

WhisperResult WhisperCppStretchRun::result() const
{
    WhisperResult result = m_result;
    result.text = result.text.trimmed();
    return result;
}

} // namespace qm
