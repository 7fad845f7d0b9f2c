// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

// One timed word of a segment, when an engine reports word timings.
struct TranscriptionWordTiming {
    QString word;
    float start = 0;
    float end = 0;
    float probability = 0;
    friend bool operator==(const TranscriptionWordTiming&, const TranscriptionWordTiming&) = default;
};

// One segment of a recognition result in the record form the transcription
// service receives from every engine (the field set of Whisper-family results).
struct TranscriptionSegment {
    int id = 0;
    int seek = 0;
    float start = 0;
    float end = 0;
    QString text;
    std::vector<int> tokens;
    std::vector<QMap<QString, float>> tokenLogProbs;
    float temperature = 1;
    float avgLogprob = 0;
    float compressionRatio = 1;
    float noSpeechProb = 0;
    std::optional<std::vector<TranscriptionWordTiming>> words;
    friend bool operator==(const TranscriptionSegment&, const TranscriptionSegment&) = default;
};

} // namespace qm
