// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/TextMask.h"

#include <algorithm>

namespace qm {

// Builds the mask by zeroing a batch by length buffer and then writing ones over the start of each
// row, so lengths 2 and 3 give 1 1 0, 1 1 1.
TextMask lengthToMask(const std::vector<std::int64_t>& lengths, std::optional<std::int64_t> maximumLength)
{
    TextMask mask;
    mask.batch = static_cast<std::int64_t>(lengths.size());
    if (maximumLength)
        mask.length = *maximumLength;
    else if (!lengths.empty())
        mask.length = *std::max_element(lengths.begin(), lengths.end());
    mask.values.assign(static_cast<std::size_t>(mask.batch * mask.length), 0.0F);
    for (std::int64_t item = 0; item < mask.batch; ++item) {
        // A length above the common one is cut to it, or its ones would run into the next row.
        const std::int64_t filled = std::min(lengths[item], mask.length);
        std::fill_n(mask.values.begin() + item * mask.length, filled, 1.0F);
    }
    return mask;
}

} // namespace qm
