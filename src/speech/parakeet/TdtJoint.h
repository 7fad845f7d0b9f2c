// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace qm {

// The joint network of a token-and-duration transducer, one encoder frame at a
// time. It owns the prediction network's recurrent state.
class TdtJoint {
public:
    virtual ~TdtJoint() = default;

    // The scores of every token (blank last) followed by the score of every
    // duration, for encoder frame `frame` after `previousToken` (the blank
    // when nothing was emitted yet). The state the call computed is held
    // aside until `keepState`.
    virtual std::vector<float> scores(std::int64_t frame, std::int64_t previousToken) = 0;
    // Adopts the state of the last `scores` call: a token was emitted.
    virtual void keepState() = 0;
};

} // namespace qm
