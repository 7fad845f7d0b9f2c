// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/TdtGreedyDecoder.h"

#include "speech/parakeet/ParakeetError.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Picks the best token and the best duration at each step and walks the encoder frames until they
// run out. decode asks the joint for one row of scores, splits it into a token part and a duration
// part, and uses argmax on both; on a tie the lowest index wins. The last emitted token is fed
// into the next scores call, so the calls must run in order.
std::size_t argmax(std::span<const float> values)
{
    return std::size_t(std::max_element(values.begin(), values.end()) - values.begin());
}

// The softmax probability of the best of `scores`.
float bestProbability(std::span<const float> scores, std::size_t best)
{
    // Subtracting the best score keeps the exponents at or below 0, so exp cannot overflow for
    // finite scores. Scores 2 and 0 give a sum of 1 + 0.135 and a probability of about 0.88.
    double sum = 0;
    for (float score : scores)
        sum += std::exp(double(score) - double(scores[best]));
    return float(1.0 / sum);
}

} // namespace

std::vector<TdtToken> TdtGreedyDecoder::decode(TdtJoint& joint, std::int64_t frameCount, const Settings& settings)
{
    const auto tokenCount = std::size_t(settings.vocabularySize);
    const std::int64_t blank = settings.vocabularySize - 1;
    std::vector<TdtToken> tokens;
    // The blank stands for "nothing emitted yet" in the first scores call.
    std::int64_t previous = blank;
    std::int64_t frame = 0;
    int emittedHere = 0;
    while (frame < frameCount) {
        const std::vector<float> scores = joint.scores(frame, previous);
        // Checked before the row is split, since the spans below rely on these sizes.
        if (tokenCount == 0 || scores.size() != tokenCount + settings.durations.size())
            throw ParakeetError::unexpectedModelShape();
        const std::span<const float> tokenScores(scores.data(), tokenCount);
        const std::size_t token = argmax(tokenScores);
        const int duration = settings.durations[argmax(std::span<const float>(scores).subspan(tokenCount))];
        const bool isBlank = std::int64_t(token) == blank;
        if (!isBlank) {
            // Must come before the next scores call, which replaces the state held aside. After a
            // blank neither the state nor `previous` changes.
            joint.keepState();
            previous = std::int64_t(token);
            tokens.push_back({previous, frame, duration, bestProbability(tokenScores, token)});
            ++emittedHere;
        }
        // With a limit of 10, a token with duration 0 gives step 0 and the same frame is scored
        // again; the tenth such token gives step 1. A blank with duration 0 also gives 1.
        const int step = duration > 0 || !(isBlank || emittedHere >= settings.maxSymbolsPerFrame) ? duration : 1;
        if (step > 0) {
            frame += step;
            emittedHere = 0;
        }
    }
    return tokens;
}

} // namespace qm
