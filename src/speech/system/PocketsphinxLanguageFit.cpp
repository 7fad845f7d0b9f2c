// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxLanguageFit.h"

#include "speech/system/PocketsphinxResultSplitter.h"

namespace qm {

// Judges from acoustic scores whether the words fit English. The mean score per spoken frame is
// computed first, then compared with thresholds that depend on how far the recording's levels
// spread. Where too few frames give no mean, the words pass as understood.
std::optional<double> PocketsphinxLanguageFit::meanWordScore(const std::vector<PocketsphinxWord>& words)
{
    double score = 0;
    int frames = 0;
    for (const PocketsphinxWord& word : words) {
        if (!PocketsphinxResultSplitter::spokenWord(word.word))
            continue;
        score += word.acousticScore;
        // The end frame is inclusive: frames 10 to 19 make ten.
        frames += word.endFrame - word.startFrame + 1;
    }
    if (frames < leastJudgedFrames)
        return std::nullopt;
    // Long words weigh more than short ones: -300 over 150 frames and -500 over 50 give -800 / 200
    // = -4.0.
    return score / frames;
}

bool PocketsphinxLanguageFit::understood(const std::vector<PocketsphinxWord>& words)
{
    const std::optional<double> mean = meanWordScore(words);
    return !mean || *mean >= leastUnderstoodScore;
}

PocketsphinxLanguageFit::Verdict PocketsphinxLanguageFit::judge(const PocketsphinxLanguageEvidence& evidence)
{
    if (!evidence.meanWordScore)
        return Verdict::understood;
    const double mean = *evidence.meanWordScore;
    // A mean of -4.5 is doubtful at a spread of 15 but not understood at 25.
    if (evidence.spreadDecibels < leastJudgedSpread)
        return mean >= leastNoisyScore ? Verdict::doubtful : Verdict::notUnderstood;
    if (mean >= leastPlainScore)
        return Verdict::understood;
    return mean >= leastUnderstoodScore ? Verdict::doubtful : Verdict::notUnderstood;
}

PocketsphinxLanguageFit::Verdict PocketsphinxLanguageFit::judge(const std::vector<PocketsphinxWord>& words,
                                                                 int spreadDecibels)
{
    return judge({meanWordScore(words), spreadDecibels});
}

} // namespace qm
