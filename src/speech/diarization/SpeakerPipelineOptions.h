// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace qm {

// How the speaker pipeline slices, embeds, clusters and joins.
struct SpeakerPipelineOptions {
    double windowSeconds = 10.0;
    double stepSeconds = 2.5;
    // A local speaker with less speech than this in a window gets no voiceprint.
    double minEmbeddingSeconds = 1.0;
    // Voiceprints from the frames where the speaker talks alone, when there
    // are enough of them.
    bool excludeOverlap = true;
    // Highest average cosine distance at which two clusters still join.
    double clusteringThreshold = 0.6;
    std::optional<int> numberOfSpeakers;
    // One speaker per moment.
    bool exclusive = true;
    // A pause shorter than this inside one speaker's turn is bridged.
    double minGapSeconds = 0.1;
};

} // namespace qm
