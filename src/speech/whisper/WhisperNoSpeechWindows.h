// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/whisper/DecodingOptions.h"

#include <optional>
#include <stop_token>
#include <vector>

struct whisper_context;

namespace qm {

// The no-speech rule on the decoding windows of a finished whisper.cpp run,
// as Whisper's own transcription applies it: a window is no speech when the
// model, reading its audio, gives the no-speech token a probability above the
// no-speech threshold right after the start-of-transcript token, unless the
// window's tokens average a log probability above the log-probability
// threshold. Its segments are then left out.
//
// whisper.cpp has the rule but reads that probability from logits that its
// decoder has already written over: only the first window's first pass sees
// the right ones. Over hiss the first pass fails, the temperature fallback
// passes read a probability near zero, and the last of them ends in invented
// text the rule never removes. The probability is measured here again, with
// one more encoder pass, only for the windows whose log probability leaves
// the question open.
class WhisperNoSpeechWindows {
public:
    WhisperNoSpeechWindows(whisper_context* context, int threads, const DecodingOptions& options,
                           std::stop_token token);

    // Which of the run's segments belong to a window that is no speech.
    // `windowStarts`: the index of the first segment of each window, in the
    // order of the windows (a window without segments repeats the next one's).
    // Nothing is measured once a stop is requested.
    std::vector<bool> silentSegments(const std::vector<int>& windowStarts) const;

private:
    bool isSilent(int first, int end) const;
    double averageLogProbability(int first, int end) const;
    int windowFrame(int first) const;
    std::optional<float> noSpeechProbability(int frame) const;

    whisper_context* m_context;
    int m_threads;
    std::optional<float> m_noSpeechThreshold;
    std::optional<float> m_logProbThreshold;
    std::stop_token m_token;
};

} // namespace qm
