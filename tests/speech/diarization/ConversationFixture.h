// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/speech/DiarizationErrorRate.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm::test {

// A conversation with known turns, as 16 kHz mono: up to four voices take
// turns in five rounds, with short pauses between turns and one overlap (in
// the second round the second voice starts before the first has finished).
// The voices, in this order: the LibriVox reader of Debian's
// pocketsphinx-testdata (one sentence a turn), the speaker of its card-game
// recordings (one recording a turn), espeak-ng's male English voice and
// flite's female "slt" voice. Each turn is its recording without the quiet
// at either end, so the turn list is where each voice is heard, brought to
// one loudness.
struct ConversationFixture {
    std::vector<float> samples;
    std::vector<SpeakerTurn> turns; // in order of their starts; speaker = voice
    int speakers = 0;

    static constexpr int mostSpeakers = 4;
    static constexpr double overlapSeconds = 0.8;

    // The first `speakers` voices (2 to 4); none when pocketsphinx-testdata
    // is not installed.
    static std::optional<ConversationFixture> make(int speakers);
    double seconds() const { return double(samples.size()) / 16000.0; }
};

} // namespace qm::test
