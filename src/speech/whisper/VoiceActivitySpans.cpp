// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/VoiceActivitySpans.h"

#include <whisper.h>

#include <algorithm>
#include <stdexcept>

namespace qm {
namespace {

// whisper.cpp's times are in hundredths of a second: 160 samples at 16 kHz.
constexpr std::int64_t samplesPerTime = 160;

} // namespace

// Each piece is compared with the last span alone, which is why the pieces must come in order.
// With {0, 16000} and {40000, 50000} the pause is 24000 samples, so they become {0, 50000}; a
// piece starting at 82001 leaves a pause of 32001 and opens a new span.
VoiceActivitySpans::VoiceActivitySpans(const std::vector<Span>& pieces)
{
    for (const Span& piece : pieces) {
        // Clamping in detect can leave a piece empty; dropping it here gives every span a positive
        // length.
        if (piece.end <= piece.start)
            continue;
        if (!m_spans.empty() && piece.start - m_spans.back().end <= longestPause)
            m_spans.back().end = std::max(m_spans.back().end, piece.end);
        else
            m_spans.push_back(piece);
    }
}

VoiceActivitySpans VoiceActivitySpans::detect(whisper_vad_context* model, std::span<const float> samples)
{
    whisper_vad_segments* found =
        whisper_vad_segments_from_samples(model, whisper_vad_default_params(), samples.data(), int(samples.size()));
    if (!found)
        throw std::runtime_error("the voice activity model could not read the audio");
    std::vector<Span> pieces;
    const auto last = std::int64_t(samples.size());
    for (int i = 0; i < whisper_vad_segments_n_segments(found); ++i) {
        const auto start = std::int64_t(whisper_vad_segments_get_segment_t0(found, i)) * samplesPerTime;
        const auto end = std::int64_t(whisper_vad_segments_get_segment_t1(found, i)) * samplesPerTime;
        // Times come in whole hundredths and may point past the last sample. The clamp matters
        // because leadingSpeech uses these positions as offsets into the samples without checking
        // them.
        pieces.push_back({std::clamp<std::int64_t>(start, 0, last), std::clamp<std::int64_t>(end, 0, last)});
    }
    whisper_vad_free_segments(found);
    return VoiceActivitySpans(pieces);
}

std::int64_t VoiceActivitySpans::keepEndingBy(std::int64_t sample)
{
    // Spans are in order, so the first one ending after `sample` and everything behind it are
    // removed together. With {0, 100} and {200, 300}, a `sample` of 250 keeps the first and
    // answers 200, while 150 answers 150 because the next span starts later than that.
    const auto kept = std::find_if(m_spans.begin(), m_spans.end(), [&](const Span& span) { return span.end > sample; });
    const std::int64_t next = kept == m_spans.end() ? sample : std::min(kept->start, sample);
    m_spans.erase(kept, m_spans.end());
    return next;
}

std::vector<float> VoiceActivitySpans::leadingSpeech(std::span<const float> samples, std::int64_t count) const
{
    std::vector<float> speech;
    for (const Span& span : m_spans) {
        // The last span used is cut to what is still missing from `count`; a `count` of zero or
        // less gives an empty result.
        const std::int64_t take = std::min(span.end - span.start, count - std::int64_t(speech.size()));
        if (take <= 0)
            break;
        speech.insert(speech.end(), samples.begin() + span.start, samples.begin() + span.start + take);
    }
    return speech;
}

WhisperDecodedSegment VoiceActivitySpans::place(const WhisperDecodedSegment& segment, const Span& span)
{
    // Adding half a unit rounds to the nearest hundredth: sample 200 becomes 1, sample 240 becomes
    // 2.
    const std::int64_t first = (span.start + samplesPerTime / 2) / samplesPerTime;
    const std::int64_t last = std::max(first, (span.end + samplesPerTime / 2) / samplesPerTime);
    // whisper.cpp pads a run's audio to a whole window, so a time can lie
    // past the end of the span's speech.
    const auto inside = [&](std::int64_t time) { return std::clamp(time + first, first, last); };
    WhisperDecodedSegment placed = segment;
    placed.start = inside(segment.start);
    placed.end = std::max(placed.start, inside(segment.end));
    for (WhisperDecodedToken& token : placed.tokens) {
        token.start = inside(token.start);
        token.end = std::max(token.start, inside(token.end));
    }
    return placed;
}

} // namespace qm
