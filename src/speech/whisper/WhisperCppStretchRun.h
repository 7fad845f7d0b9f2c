// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/WhisperEngine.h"
#include "speech/whisper/WhisperResult.h"

#include <cstdint>
#include <span>
#include <stop_token>
#include <string>

struct whisper_context;

namespace qm {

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

    WhisperCppStretchRun(whisper_context* context, int threads, const std::string& voiceActivityModel,
                         const DecodingOptions& options, const WhisperEngine::WindowCallback& window,
                         std::stop_token token, std::int64_t stretchFrames);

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
    // The segments of every stretch, timed in the whole recording.
    WhisperResult result() const;

    // What whisper.cpp's callbacks share during one run (defined beside them).
    struct Control;

private:
    std::int64_t resumeAfter(const Control& control, std::int64_t firstFrame, std::int64_t samples) const;
    void collect(std::int64_t shiftFrames, bool withWords);
    void keepLanguage();

    whisper_context* m_context;
    int m_threads;
    const std::string& m_voiceActivityModel;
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
