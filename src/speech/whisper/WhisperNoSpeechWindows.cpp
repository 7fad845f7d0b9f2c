// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperNoSpeechWindows.h"

#include <whisper.h>

#include <algorithm>
#include <cmath>

namespace qm {

WhisperNoSpeechWindows::WhisperNoSpeechWindows(whisper_context* context, int threads,
                                               const DecodingOptions& options, std::stop_token token)
    : m_context(context),
      m_threads(threads),
      m_noSpeechThreshold(options.noSpeechThreshold),
      m_logProbThreshold(options.logProbThreshold),
      m_token(std::move(token))
{
}

std::vector<bool> WhisperNoSpeechWindows::silentSegments(const std::vector<int>& windowStarts) const
{
    const int count = whisper_full_n_segments(m_context);
    std::vector<bool> silent(std::size_t(count), false);
    if (!m_noSpeechThreshold)
        return silent;
    for (std::size_t window = 0; window < windowStarts.size(); ++window) {
        const int first = std::clamp(windowStarts[window], 0, count);
        const int end = window + 1 < windowStarts.size() ? std::clamp(windowStarts[window + 1], first, count) : count;
        if (first == end || m_token.stop_requested())
            continue;
        if (isSilent(first, end))
            std::fill(silent.begin() + first, silent.begin() + end, true);
    }
    return silent;
}

bool WhisperNoSpeechWindows::isSilent(int first, int end) const
{
    // Speech the model is sure of stays whatever the no-speech probability.
    if (m_logProbThreshold && averageLogProbability(first, end) > *m_logProbThreshold)
        return false;
    const std::optional<float> probability = noSpeechProbability(windowFrame(first));
    return probability && *probability > *m_noSpeechThreshold;
}

double WhisperNoSpeechWindows::averageLogProbability(int first, int end) const
{
    double sum = 0;
    int tokens = 0;
    for (int segment = first; segment < end; ++segment) {
        const int n = whisper_full_n_tokens(m_context, segment);
        for (int i = 0; i < n; ++i)
            sum += whisper_full_get_token_data(m_context, segment, i).plog;
        tokens += n;
    }
    return tokens > 0 ? sum / tokens : 0.0;
}

// The spectrogram frame the window starts at. whisper.cpp times a window's
// first segment from the window's start by its first token's timestamp (two
// frames a step), so the start is that time less the token's offset.
int WhisperNoSpeechWindows::windowFrame(int first) const
{
    const int start = int(whisper_full_get_segment_t0(m_context, first));
    if (whisper_full_n_tokens(m_context, first) == 0)
        return std::max(start, 0);
    const int offset = 2 * (whisper_full_get_token_data(m_context, first, 0).tid - whisper_token_beg(m_context));
    return std::clamp(start - std::max(offset, 0), 0, std::max(start, 0));
}

// The no-speech token's probability after the start-of-transcript token, on
// the window from `frame` on (the spectrogram of the run is still the
// context's). None when the window cannot be read again.
std::optional<float> WhisperNoSpeechWindows::noSpeechProbability(int frame) const
{
    if (frame >= whisper_n_len(m_context) || whisper_encode(m_context, frame, m_threads) != 0)
        return std::nullopt;
    const whisper_token start = whisper_token_sot(m_context);
    if (whisper_decode(m_context, &start, 1, 0, m_threads) != 0)
        return std::nullopt;
    const float* logits = whisper_get_logits(m_context);
    const int vocabulary = whisper_n_vocab(m_context);
    const whisper_token noSpeech = whisper_token_nosp(m_context);
    if (!logits || noSpeech < 0 || noSpeech >= vocabulary)
        return std::nullopt;
    const float largest = *std::max_element(logits, logits + vocabulary);
    double sum = 0;
    for (int i = 0; i < vocabulary; ++i)
        sum += std::exp(double(logits[i] - largest));
    return float(std::exp(double(logits[noSpeech] - largest)) / sum);
}

} // namespace qm
