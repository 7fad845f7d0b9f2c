// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/VoiceActivitySpans.h"
#include "speech/whisper/WhisperDecodedSegment.h"
#include "speech/whisper/WhisperEngine.h"
#include "speech/whisper/WhisperResult.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

struct whisper_context;
struct whisper_vad_context;

namespace qm {

class MeasuredThreadCount;
class WhisperCppThreadPools;

// One transcription on a whisper.cpp context, of a recording handed over a
// stretch at a time, so a long file is never held whole (whisper.cpp keeps
// about four copies of the audio it is given: the samples, a padded copy, the
// spectrogram and the signal energy).
//
// Each stretch is one whisper.cpp run. It starts where the decoding windows
// of the one before ended, and a stretch that is not the last is stopped
// once its windows have passed `stretchFrames`: the audio it holds beyond
// that point means every window it decodes reads real audio, as it would in
// one run over the whole recording. Later runs keep the earlier text as
// their context and the language found at the start, and begin a little
// before the resume point so its first spectrogram frames see the samples
// before it. The one difference left from a single run is the spectrogram's
// floor, which whisper.cpp sets 80 dB under the loudest frame of what it is
// given, here of the stretch.
//
// With the voice activity model, each stretch is first read by it and only
// its speech is decoded, one run for each span of speech (VoiceActivitySpans),
// the language found once on the first window of speech. A stretch that is
// not the last decodes the spans that surely ended before its end, and the
// next stretch begins with the rest; speech with no silence across the whole
// stretch is decoded as without voice activity detection.
class WhisperCppStretchRun {
public:
    // Spectrogram frames (10 ms) a stretch holds before its resume point: the
    // reach of one frame's analysis window (400 samples, centred).
    static constexpr std::int64_t leadFrames = 2;
    static constexpr std::int64_t samplesPerFrame = 160;
    // Audio longer than this is run through voice activity detection when the
    // engine has its model: within one decoding window there is no silence
    // worth skipping.
    static constexpr std::size_t voiceActivityMinimumSamples = 30 * 16'000;

    // A stretch that is not the last must hold this much audio past
    // `stretchFrames` so that no window it decodes runs off its end.
    static std::int64_t lookaheadSamples(std::int64_t stretchFrames);
    // The most a stretch holds: its lead, itself and its lookahead.
    static std::int64_t heldSamples(std::int64_t stretchFrames);

    // `voiceActivity`: the loaded voice activity model, or none.
    // `measuredThreads`: when given, each whisper.cpp run is timed by its
    // windows and the next one computes on the count it answers.
    // `pools`: when given, each run computes on the pool of its count.
    WhisperCppStretchRun(whisper_context* context, int threads, whisper_vad_context* voiceActivity,
                         const DecodingOptions& options, const WhisperEngine::WindowCallback& window,
                         std::stop_token token, std::int64_t stretchFrames,
                         MeasuredThreadCount* measuredThreads = nullptr, WhisperCppThreadPools* pools = nullptr);

    // Decodes `samples` (the recording from `firstSample` on, which is a whole
    // number of frames and no later than keepFrom()) from the resume point.
    // `last`: the recording ends with them, so decoding runs to their end.
    // Answers false once the run is over: the window callback declined, or the
    // last stretch is decoded. Throws CancellationError on a stop request.
    bool decode(std::span<const float> samples, std::int64_t firstSample, bool last);

    // The first sample the next stretch must hold.
    std::int64_t keepFrom() const;
    // Whether the window callback ended the run.
    bool declined() const { return m_declined; }
    // The threads the last whisper.cpp run computed on.
    int threadsOfLastRun() const { return m_lastRunThreads; }
    // The segments of every stretch, timed in the whole recording.
    WhisperResult result() const;

    // What whisper.cpp's callbacks share during one run (defined beside them).
    struct Control;

private:
    // One whisper.cpp run: its audio, where in it decoding starts and the
    // frame past which its windows stop, and the span of speech it is when
    // silence is skipped.
    struct Pass {
        std::span<const float> audio;
        std::int64_t offsetFrames = 0;
        std::optional<std::int64_t> endFrame;
        const VoiceActivitySpans::Span* span = nullptr;
    };
    // Whether the windows stopped at the pass's end frame, and the frame of
    // its audio they are known to have reached.
    struct Outcome {
        bool stretchDone = false;
        std::int64_t reached = 0;
    };

    // A stretch through the voice activity model: only its speech is decoded.
    bool decodeSpeech(std::span<const float> samples, std::int64_t firstFrame, bool last);
    bool decodeLongSpeech(std::span<const float> samples, std::int64_t firstFrame);
    void detectLanguage(const VoiceActivitySpans& spans, std::span<const float> samples);
    // Sets the context to compute on the current count's pool, when given.
    void usePool();
    Outcome run(const Pass& pass, std::int64_t firstFrame);
    bool finish();
    std::int64_t resumeAfter(const Outcome& outcome, std::int64_t firstFrame, std::int64_t samples) const;
    // Reads the run's segments, less those of windows that are no speech.
    void collect(std::int64_t shiftFrames, bool withWords, const VoiceActivitySpans::Span* span);
    bool isNoSpeech(const WhisperDecodedSegment& decoded) const;
    void keepLanguage();

    whisper_context* m_context;
    int m_threads;
    MeasuredThreadCount* m_measuredThreads;
    WhisperCppThreadPools* m_pools;
    int m_lastRunThreads;
    whisper_vad_context* m_voiceActivity;
    DecodingOptions m_options;
    const WhisperEngine::WindowCallback& m_window;
    std::stop_token m_token;
    std::int64_t m_stretchFrames;
    std::int64_t m_resumeFrame = 0;
    bool m_started = false;
    bool m_declined = false;
    bool m_over = false;
    WhisperResult m_result;
};

} // namespace qm
