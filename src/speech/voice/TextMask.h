// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

// A [batch][1][length] mask of 32-bit floats, flattened row by row as the
// model graphs take it: 1 where a position belongs to its item, 0 past its end.
struct TextMask {
    std::int64_t batch = 0;
    std::int64_t length = 0;
    std::vector<float> values;

    float at(std::int64_t item, std::int64_t position) const { return values[item * length + position]; }
};

// One mask row per length; the common length is `maximumLength` when given,
// else the largest of `lengths`.
TextMask lengthToMask(const std::vector<std::int64_t>& lengths, std::optional<std::int64_t> maximumLength = {});

} // namespace qm
