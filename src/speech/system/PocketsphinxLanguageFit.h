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
// silence are left out: a long pause says nothing about the language. The
// figures are the decoder's with its voice-activity detector on, as
// PocketsphinxRecognition runs it; flite's voices score as recorded English
// (-2.5 … -3.2), espeak-ng's English as foreign speech (-4.9 … -5.5), and
// their words come out as other words.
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

    // Noise lifts a foreign recording's mean towards English (-5.3 clean,
    // -3.4 … -4.2 under white or pink noise at 10 dB) and pulls English down
    // (-4.5 under babble at 10 dB, whose levels spread 20 dB), so below this
    // level spread (PocketsphinxLevelSpread) the mean cannot tell the two
    // apart. Recordings with pauses spread 25 dB and more, under noise at
    // 20 dB 21-27 dB.
    static constexpr int leastJudgedSpread = 21;
    // In a recording that noisy, a mean this low is still no English: the
    // lowest English under babble measured -4.5.
    static constexpr double leastNoisyScore = -5.0;

    enum class Verdict {
        understood,
        // The scores cannot tell: the words are saved, marked as doubtful.
        doubtful,
        notUnderstood,
    };
    // For a recording whose levels spread `spreadDecibels`: a clean one as
    // `understood` says; a noisy one is doubtful whatever its mean (its
    // words, English or not, are mostly wrong: 60-70 % of them at 10 dB),
    // unless its mean falls below the least noisy score.
    static Verdict judge(const std::vector<PocketsphinxWord>& words, int spreadDecibels);
};

} // namespace qm
