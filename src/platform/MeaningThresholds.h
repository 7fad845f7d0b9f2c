// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The cosines from which retrieval takes a passage on meaning alone, without
// a word shared with the question: `alone` for the clear best match, `tied`
// for a best match with a runner-up close behind. They belong to the
// sentence-embedding model, since each model spreads its similarities over
// its own range; these defaults are the search's own.
struct MeaningThresholds {
    double alone = 0.62;
    double tied = 0.76;

    bool operator==(const MeaningThresholds&) const = default;
};

} // namespace qm
