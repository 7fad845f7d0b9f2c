// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxWord.h"

#include <optional>
#include <vector>

namespace qm {

// Whether the English recogniser can have understood a recording, judged on
// its own acoustic scores. Pocketsphinx scores each frame against the best
// scoring sound unit of that frame, so the mean score of the spoken words'
// frames says how far the words it chose are from what was heard, whatever
// the loudness. Over recorded English of seven speakers it lies between -2.0
// and -3.9 (the lowest a noisy broadcast from 1961); over Spanish and Russian
// of fourteen synthetic voices, where it has to force English words onto
// foreign sounds, between -4.9 and -6.3, and so it does over English it cannot
// make out either (synthetic English voices, -4.7 to -6.0). Fillers and
// silence are left out: a long pause says nothing about the language.
class PocketsphinxLanguageFit {
public:
    // The mean a recording needs, in nats a frame: halfway between the
    // lowest English and the highest other language measured.
    static constexpr double leastUnderstoodScore = -4.4;
    // Below two seconds of words the mean is not judged: a few short words
    // score too unevenly.
    static constexpr int leastJudgedFrames = 200;

    // The mean score of the spoken words' frames; none when there are fewer
    // than `leastJudgedFrames` of them.
    static std::optional<double> meanWordScore(const std::vector<PocketsphinxWord>& words);

    // False only when the mean is judged and falls below the least understood
    // score.
    static bool understood(const std::vector<PocketsphinxWord>& words);
};

} // namespace qm
