// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"

#include <QString>

#include <cstdint>
#include <vector>

struct whisper_context;

namespace qm {

// One token of a segment as whisper.cpp decoded it, its times in hundredths
// of a second of the audio it was given.
struct WhisperDecodedToken {
    int id = 0;
    QString text;
    std::int64_t start = 0;
    std::int64_t end = 0;
    float logProbability = 0;
    bool isText = true; // false for timestamps and the other special tokens
};

// One segment as whisper.cpp decoded it, before its times are placed in the
// recording (see VoiceActivitySpans).
struct WhisperDecodedSegment {
    std::int64_t start = 0; // hundredths of a second
    std::int64_t end = 0;
    QString text;
    float noSpeechProbability = 0;
    std::vector<WhisperDecodedToken> tokens;

    // Segment `index` of the context's last run.
    static WhisperDecodedSegment read(whisper_context* context, int index);
    // The record form, its times moved by `shift` hundredths; words (a token
    // whose text begins with a space starts one) when `withWords`.
    TranscriptionSegment transcription(std::int64_t shift, bool withWords) const;
};

} // namespace qm
