// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/gigaam/CTCTranscript.h"
#include "speech/gigaam/CTCVocabulary.h"

#include <span>

namespace qm {

// Greedy CTC decoding of a model's per-frame scores into text and timed words.
class CTCDecoder {
public:
    CTCDecoder() = delete;

    // `scores` holds frame after frame of V scores each, V being the larger of
    // the table's size and blank + 1; scores past the last whole frame are
    // ignored. One frame lasts `duration` / frames seconds, measured from the
    // audio rather than assumed; a word ends one frame after its last token.
    static CTCTranscript decodeCTC(std::span<const float> scores, double duration, const CTCVocabulary& vocabulary);
};

} // namespace qm
