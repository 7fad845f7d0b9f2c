// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperCppStretchRun.h"

#include "base/CancellationError.h"
#include "platform/MeasuredThreadCount.h"
#include "speech/whisper/WhisperCppThreadPools.h"
#include "speech/whisper/WhisperCppParameters.h"
#include "speech/whisper/VoiceActivitySpans.h"
#include "speech/whisper/WhisperDecodedSegment.h"
#include "speech/whisper/WhisperNonSpeechText.h"

#include <whisper.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
    // The windows decoded so far.
    int windows = 0;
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
    ++control->windows;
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
                                           whisper_vad_context* voiceActivity, const DecodingOptions& options,
                                           const WhisperEngine::WindowCallback& window, std::stop_token token,
                                           std::int64_t stretchFrames, MeasuredThreadCount* measuredThreads,
                                           WhisperCppThreadPools* pools)
    : m_context(context),
      m_threads(threads),
      m_measuredThreads(measuredThreads),
      m_pools(pools),
      m_lastRunThreads(threads),
      m_voiceActivity(voiceActivity),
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
    // Silence is skipped rather than decoded, where a model would invent
    // words for it.
    if (m_voiceActivity && (m_started || !last || samples.size() > voiceActivityMinimumSamples))
        return decodeSpeech(samples.subspan(std::size_t(offsetFrames * samplesPerFrame)), m_resumeFrame, last);
    Pass pass;
    pass.audio = samples;
    pass.offsetFrames = offsetFrames;
    if (!last)
        pass.endFrame = offsetFrames + m_stretchFrames;
    const Outcome outcome = run(pass, firstFrame);
    if (m_over || last)
        return finish();
    m_resumeFrame = resumeAfter(outcome, firstFrame, std::int64_t(samples.size()));
    return true;
}

bool WhisperCppStretchRun::decodeSpeech(std::span<const float> samples, std::int64_t firstFrame, bool last)
{
    VoiceActivitySpans spans = VoiceActivitySpans::detect(m_voiceActivity, samples);
    throwIfCancelled(m_token);
    // Where the next stretch begins once this one's spans are decoded: the
    // spans that reach close to the stretch's end may go on past it, so they
    // are left to the next stretch, which sees them whole.
    std::int64_t next = std::int64_t(samples.size());
    if (!last)
        next = spans.keepEndingBy(next - 2 * VoiceActivitySpans::longestPause);
    if (!m_started)
        detectLanguage(spans, samples);
    // Nothing to decode before the speech at the stretch's start: it must be
    // decoded here, or the next stretch would begin where this one did.
    if (!last && spans.empty() && next < samplesPerFrame)
        return decodeLongSpeech(samples, firstFrame);
    for (const VoiceActivitySpans::Span& span : spans.spans()) {
        Pass pass;
        pass.audio = samples.subspan(std::size_t(span.start), std::size_t(span.end - span.start));
        pass.span = &span;
        run(pass, firstFrame);
        if (m_over)
            return false;
    }
    if (last)
        return finish();
    m_resumeFrame = firstFrame + next / samplesPerFrame;
    return true;
}

bool WhisperCppStretchRun::decodeLongSpeech(std::span<const float> samples, std::int64_t firstFrame)
{
    // Speech from the stretch's start to past its end, with no silence in
    // it: its windows stop a lookahead before the end, as without voice
    // activity detection.
    Pass pass;
    pass.audio = samples;
    pass.endFrame = (std::int64_t(samples.size()) - lookaheadSamples(m_stretchFrames)) / samplesPerFrame;
    const Outcome outcome = run(pass, firstFrame);
    if (m_over)
        return false;
    m_resumeFrame = resumeAfter(outcome, firstFrame, std::int64_t(samples.size()));
    return true;
}

void WhisperCppStretchRun::detectLanguage(const VoiceActivitySpans& spans, std::span<const float> samples)
{
    // Found on the first window of speech rather than on the first span
    // alone, which may be a word; the runs are then told it.
    if (!m_options.detectLanguage && m_options.language)
        return;
    const std::vector<float> speech = spans.leadingSpeech(samples, 3000 * samplesPerFrame);
    usePool();
    if (speech.size() < std::size_t(100 * samplesPerFrame)
        || whisper_pcm_to_mel(m_context, speech.data(), int(speech.size()), m_threads) != 0)
        return;
    std::vector<float> probabilities(std::size_t(whisper_lang_max_id() + 1));
    const int language = whisper_lang_auto_detect(m_context, 0, m_threads, probabilities.data());
    if (language < 0)
        return;
    m_options.language = QString::fromLatin1(whisper_lang_str(language));
    m_options.detectLanguage = false;
}

WhisperCppStretchRun::Outcome WhisperCppStretchRun::run(const Pass& pass, std::int64_t firstFrame)
{
    Control control;
    control.window = &m_window;
    control.token = m_token;
    control.startFrame = pass.offsetFrames;
    control.endFrame = pass.endFrame;
    WhisperCppParameters parameters(m_options, m_threads);
    whisper_full_params& params = parameters.params();
    params.progress_callback = onProgress;
    params.progress_callback_user_data = &control;
    params.abort_callback = shouldAbort;
    params.abort_callback_user_data = &control;
    params.offset_ms = int(pass.offsetFrames * 10);
    if (m_started) {
        // The text so far is the context, as between the windows of one run;
        // the prompt was given once, at the start.
        params.no_context = false;
        params.prompt_tokens = nullptr;
        params.prompt_n_tokens = 0;
    }
    m_lastRunThreads = m_threads;
    usePool();
    const auto began = std::chrono::steady_clock::now();
    const int status = whisper_full(m_context, params, pass.audio.data(), int(pass.audio.size()));
    throwIfCancelled(m_token);
    if (m_measuredThreads && status == 0) {
        // Every window runs the encoder once, whatever its audio's length.
        const auto now = std::chrono::steady_clock::now();
        m_threads = m_measuredThreads->stepDone(std::max(1, control.windows), now - began, now);
    }
    if (status != 0 && !control.declined && !control.stretchDone)
        throw std::runtime_error("whisper.cpp could not transcribe the audio (status " + std::to_string(status) + ")");
    // A declined window leaves the windows decoded before it as the result.
    collect(firstFrame, params.token_timestamps, pass.span);
    if (!m_started)
        keepLanguage();
    m_started = true;
    m_declined = control.declined;
    if (m_declined)
        m_over = true;
    return {control.stretchDone, control.reached};
}

void WhisperCppStretchRun::usePool()
{
    if (m_pools)
        m_pools->use(m_threads);
}

bool WhisperCppStretchRun::finish()
{
    m_over = true;
    return false;
}

std::int64_t WhisperCppStretchRun::resumeAfter(const Outcome& outcome, std::int64_t firstFrame,
                                               std::int64_t samples) const
{
    // A run that ended by itself has used the whole stretch.
    return firstFrame + (outcome.stretchDone ? outcome.reached : samples / samplesPerFrame);
}

std::int64_t WhisperCppStretchRun::keepFrom() const
{
    // With voice activity detection whisper.cpp decodes the speech it finds,
    // so the stretch starts at the resume point itself.
    const std::int64_t lead = m_voiceActivity ? 0 : leadFrames;
    return std::max<std::int64_t>(0, m_resumeFrame - lead) * samplesPerFrame;
}

bool WhisperCppStretchRun::isNoSpeech(const WhisperDecodedSegment& decoded) const
{
    // whisper.cpp leaves out a window that is no speech only where its tokens
    // also average a log probability under the threshold; without that
    // threshold the no-speech probability decides alone. Every segment of a
    // window carries the window's probability.
    return !m_options.logProbThreshold && m_options.noSpeechThreshold
           && decoded.noSpeechProbability > *m_options.noSpeechThreshold;
}

void WhisperCppStretchRun::collect(std::int64_t shiftFrames, bool withWords, const VoiceActivitySpans::Span* span)
{
    const int count = whisper_full_n_segments(m_context);
    for (int i = 0; i < count; ++i) {
        WhisperDecodedSegment decoded = WhisperDecodedSegment::read(m_context, i);
        if (isNoSpeech(decoded))
            continue;
        if (span)
            decoded = VoiceActivitySpans::place(decoded, *span);
        TranscriptionSegment segment = decoded.transcription(shiftFrames, withWords);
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
