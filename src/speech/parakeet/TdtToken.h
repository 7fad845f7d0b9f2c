// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qm {

// One token the transducer emitted: its id, the encoder frame it was emitted
// at, the frames the joint said it lasts, and how sure it was (the token's
// softmax probability among the tokens).
struct TdtToken {
    std::int64_t id = 0;
    std::int64_t frame = 0;
    int duration = 0;
    float probability = 0;

    friend bool operator==(const TdtToken&, const TdtToken&) = default;
};

} // namespace qm
