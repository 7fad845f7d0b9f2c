// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxLanguageEvidence.h"
#include "speech/system/PocketsphinxWord.h"

#include <optional>
#include <vector>

namespace qm {

// Whether the English recogniser can have understood a recording, judged on
// its own acoustic scores. Pocketsphinx scores each frame against the best
// scoring sound unit of that frame, so the mean score of the spoken words'
// frames says how far the words it chose are from what was heard, whatever
// the loudness. Fillers and silence are left out: a long pause says nothing
// about the language. The figures are the decoder's with its voice-activity
// detector on, as PocketsphinxRecognition runs it, measured by
// qm_language_fit_benchmark over five recorded English speakers, Spanish and
// Russian voices and flite's and espeak-ng's English, each clean and under
// white and pink noise, babble, reverb and a telephone band.
class PocketsphinxLanguageFit {
public:
    // Below this mean a clean recording is no English: recorded English
    // scores -2.1 … -4.2 (the lowest through a telephone band), espeak-ng's
    // Spanish and Russian -4.7 … -5.9.
    static constexpr double leastUnderstoodScore = -4.4;
    // From this mean up a clean recording's words are English without a
    // doubt: recorded English scores above it except at times through a
    // telephone band (-3.6 … -4.2 from one run to the next, as sox's dither
    // changed). Between the two lies Russian of festival's voice, made of
    // recorded speech (-4.1 … -4.3, clean, under noise at 20 dB and through
    // a telephone band alike), which the scores cannot tell from telephone
    // English.
    static constexpr double leastPlainScore = -4.0;
    // Below two seconds of words the mean is not judged: a few short words
    // score too unevenly.
    static constexpr int leastJudgedFrames = 200;

    // The mean score of the spoken words' frames; none when there are fewer
    // than `leastJudgedFrames` of them.
    static std::optional<double> meanWordScore(const std::vector<PocketsphinxWord>& words);

    // False only when the mean is judged and falls below the least understood
    // score.
    static bool understood(const std::vector<PocketsphinxWord>& words);

    // Noise lifts a foreign recording's mean towards English (-5.6 clean,
    // -3.2 … -4.5 under white or pink noise at 10 and 5 dB) and pulls English
    // about as far (-4.5 … -4.9 under babble at 10 dB, -1.0 … -4.2 under
    // noise at 10 and 5 dB), so below this level spread
    // (PocketsphinxLevelSpread) the mean cannot tell the two apart.
    // Recordings with pauses spread 25 dB and more, under noise at 20 dB
    // 20-24 dB, at 10 dB 11-15 dB.
    static constexpr int leastJudgedSpread = 21;
    // In a recording that noisy, a mean this low is still no English: the
    // lowest English under babble measured -4.9.
    static constexpr double leastNoisyScore = -5.0;

    enum class Verdict {
        understood,
        // The scores cannot tell: the words are saved, marked as doubtful.
        doubtful,
        notUnderstood,
    };
    // A clean recording is understood from the least plain score up,
    // doubtful down to the least understood score and not understood below
    // it. A noisy one is doubtful whatever its mean (its words, English or
    // not, are mostly wrong: 60-90 % of them at 10 dB and below), unless its
    // mean falls below the least noisy score. Too few words to judge are
    // understood.
    static Verdict judge(const PocketsphinxLanguageEvidence& evidence);
    static Verdict judge(const std::vector<PocketsphinxWord>& words, int spreadDecibels);
};

} // namespace qm
