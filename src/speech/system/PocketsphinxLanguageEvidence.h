// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace qm {

// What PocketsphinxLanguageFit judges a recording by: the mean acoustic
// score of its spoken words' frames, in nats a frame (none below the frames
// needed to judge), and how far its levels spread (PocketsphinxLevelSpread),
// in decibels.
struct PocketsphinxLanguageEvidence {
    std::optional<double> meanWordScore;
    int spreadDecibels = 0;
};

} // namespace qm
