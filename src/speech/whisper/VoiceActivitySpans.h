// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/whisper/WhisperDecodedSegment.h"

#include <cstdint>
#include <span>
#include <vector>

struct whisper_vad_context;

namespace qm {

// The speech the voice activity model found in a stretch of a recording, as
// the spans whisper.cpp decodes one at a time.
//
// Pieces of speech with pauses of up to two seconds between them stay
// together as one span, the pauses kept as they are; a longer silence lies
// between two spans and is never decoded. Each span is its own whisper.cpp
// run (the text before it is its context), so its segments' times are its
// own audio's moved by its start, and no segment can reach across a silence.
// (whisper.cpp's own voice activity mode joins all the speech into one run
// and maps the times back afterwards; a segment that began at the join was
// dated from the end of the earlier speech and stretched over the silence.)
class VoiceActivitySpans {
public:
    // Samples of the stretch, from its first.
    struct Span {
        std::int64_t start = 0;
        std::int64_t end = 0;
        bool operator==(const Span&) const = default;
    };

    // The longest pause kept inside a span: two seconds of 16 kHz samples.
    static constexpr std::int64_t longestPause = 32'000;

    // The spans of `pieces` (in order, not overlapping).
    explicit VoiceActivitySpans(const std::vector<Span>& pieces);
    // The speech the model finds in `samples`.
    static VoiceActivitySpans detect(whisper_vad_context* model, std::span<const float> samples);

    const std::vector<Span>& spans() const { return m_spans; }
    bool empty() const { return m_spans.empty(); }
    // Keeps the spans that end by `sample`; answers where the next stretch
    // must begin so that no speech is lost: the first span left out, or
    // `sample` when every span ends by it.
    std::int64_t keepEndingBy(std::int64_t sample);
    // Up to `count` samples of the speech from the first span on, joined:
    // what the language is detected on.
    std::vector<float> leadingSpeech(std::span<const float> samples, std::int64_t count) const;

    // A segment decoded from `span`'s audio alone, in the stretch's times
    // (hundredths of a second): moved by the span's start, its start, end and
    // tokens kept inside the span.
    static WhisperDecodedSegment place(const WhisperDecodedSegment& segment, const Span& span);

private:
    std::vector<Span> m_spans;
};

} // namespace qm
