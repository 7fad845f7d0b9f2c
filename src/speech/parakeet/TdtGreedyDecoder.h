// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/TdtJoint.h"
#include "speech/parakeet/TdtToken.h"

#include <span>
#include <vector>

namespace qm {

// Greedy decoding of a token-and-duration transducer: at each encoder frame
// the best token is emitted unless it is the blank, and the frame advances by
// the best duration.
class TdtGreedyDecoder {
public:
    struct Settings {
        // Token count including the blank, which is the last id.
        std::int64_t vocabularySize = 0;
        // The frames each duration score stands for, in the joint's order.
        std::vector<int> durations{0, 1, 2, 3, 4};
        // Tokens emitted at one frame before the decoder moves on anyway.
        int maxSymbolsPerFrame = 10;
    };

    TdtGreedyDecoder() = delete;

    // The tokens of `frameCount` encoder frames. A zero duration stays on the
    // frame, except after a blank or once `maxSymbolsPerFrame` tokens were
    // emitted there, where it moves one frame on, so the loop always ends.
    // Throws ParakeetError 5 when the joint's scores are not one per token
    // and one per duration; the joint's own errors pass through.
    static std::vector<TdtToken> decode(TdtJoint& joint, std::int64_t frameCount, const Settings& settings);
};

} // namespace qm
