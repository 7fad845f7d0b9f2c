// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace qm {

// Groups voiceprints into speakers: agglomerative clustering with average
// linkage on cosine distance (1 − cosine similarity), built as a whole
// dendrogram by the nearest-neighbour chain (time and memory grow with the
// square of the count, never its cube) and cut either at a distance
// threshold or at an exact number of clusters.
//
// Hours of audio give tens of thousands of voiceprints, whose distance
// matrix would not fit in memory: beyond `maxClustered` of them, a fixed
// pseudo-random choice of that many builds the clusters and every voiceprint
// joins the cluster whose mean direction is nearest.
class SpeakerClustering {
public:
    // The cluster of each embedding (all of `dimension` numbers), numbered
    // 0, 1, ... in order of each cluster's first embedding. With
    // `clusterCount` the dendrogram is cut into exactly that many clusters
    // (fewer only when there are fewer embeddings); without it, clusters
    // join while their distance is at most `threshold`.
    static constexpr std::size_t defaultMaxClustered = 3000; // a 17 MiB distance matrix

    static std::vector<int> cluster(const std::vector<std::vector<float>>& embeddings, double threshold,
                                    std::optional<int> clusterCount,
                                    std::size_t maxClustered = defaultMaxClustered);

    // Whether an embedding can be clustered: every number finite and a
    // length that is not (nearly) zero, as silence would give.
    static bool isUsable(const std::vector<float>& embedding);
};

} // namespace qm
