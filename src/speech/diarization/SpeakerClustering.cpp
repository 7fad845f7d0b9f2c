// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/SpeakerClustering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace qm {

namespace {

constexpr double smallestLength = 1e-6;

// The upper triangle of a symmetric distance matrix, diagonal left out.
class CondensedDistances {
public:
    explicit CondensedDistances(std::size_t count) : m_count(count), m_values(count * (count - 1) / 2) {}
    float& at(std::size_t a, std::size_t b)
    {
        if (a > b)
            std::swap(a, b);
        return m_values[a * m_count - a * (a + 1) / 2 + (b - a - 1)];
    }

private:
    std::size_t m_count;
    std::vector<float> m_values;
};

struct Merge {
    std::size_t a;
    std::size_t b;
    float height;
};

std::vector<std::vector<float>> normalised(const std::vector<std::vector<float>>& embeddings)
{
    std::vector<std::vector<float>> result;
    result.reserve(embeddings.size());
    for (const auto& embedding : embeddings) {
        double length = 0;
        for (float value : embedding)
            length += double(value) * value;
        length = std::sqrt(length);
        std::vector<float> unit(embedding.size());
        for (std::size_t i = 0; i < embedding.size(); ++i)
            unit[i] = float(embedding[i] / length);
        result.push_back(std::move(unit));
    }
    return result;
}

CondensedDistances cosineDistances(const std::vector<std::vector<float>>& units)
{
    CondensedDistances distances(units.size());
    for (std::size_t a = 0; a < units.size(); ++a) {
        for (std::size_t b = a + 1; b < units.size(); ++b) {
            double dot = 0;
            for (std::size_t i = 0; i < units[a].size(); ++i)
                dot += double(units[a][i]) * units[b][i];
            distances.at(a, b) = float(1.0 - dot);
        }
    }
    return distances;
}

// Every merge of the average-linkage dendrogram, lowest first; a merge names
// the slots (the lowest original index of each side) it joins.
std::vector<Merge> averageLinkageMerges(CondensedDistances& distances, std::size_t count)
{
    std::vector<double> sizes(count, 1.0);
    std::vector<bool> active(count, true);
    std::vector<std::size_t> chain;
    std::vector<Merge> merges;
    std::size_t remaining = count;
    while (remaining > 1) {
        if (chain.empty()) {
            for (std::size_t i = 0; i < count; ++i) {
                if (active[i]) {
                    chain.push_back(i);
                    break;
                }
            }
        }
        const std::size_t top = chain.back();
        const std::size_t previous = chain.size() >= 2 ? chain[chain.size() - 2] : count;
        std::size_t nearest = previous;
        float nearestDistance = previous < count ? distances.at(top, previous) : std::numeric_limits<float>::infinity();
        for (std::size_t other = 0; other < count; ++other) {
            if (!active[other] || other == top)
                continue;
            const float distance = distances.at(top, other);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = other;
            }
        }
        if (nearest != previous) {
            chain.push_back(nearest);
            continue;
        }
        chain.pop_back();
        chain.pop_back();
        const std::size_t kept = std::min(top, previous);
        const std::size_t gone = std::max(top, previous);
        merges.push_back({kept, gone, nearestDistance});
        for (std::size_t other = 0; other < count; ++other) {
            if (!active[other] || other == kept || other == gone)
                continue;
            distances.at(kept, other) = float((sizes[kept] * distances.at(kept, other)
                                               + sizes[gone] * distances.at(gone, other))
                                              / (sizes[kept] + sizes[gone]));
        }
        sizes[kept] += sizes[gone];
        active[gone] = false;
        --remaining;
    }
    // Average linkage never lowers a height, so sorted merges replay the
    // dendrogram bottom up; ties keep the order they were found in.
    std::stable_sort(merges.begin(), merges.end(), [](const Merge& x, const Merge& y) { return x.height < y.height; });
    return merges;
}

std::size_t root(std::vector<std::size_t>& parents, std::size_t item)
{
    while (parents[item] != item) {
        parents[item] = parents[parents[item]];
        item = parents[item];
    }
    return item;
}

} // namespace

bool SpeakerClustering::isUsable(const std::vector<float>& embedding)
{
    double length = 0;
    for (float value : embedding) {
        if (!std::isfinite(value))
            return false;
        length += double(value) * value;
    }
    return std::sqrt(length) > smallestLength;
}

namespace {

// Clusters all of `units` (unit vectors), labels in order of first member.
std::vector<int> clusterAll(const std::vector<std::vector<float>>& units, double threshold,
                            std::optional<int> clusterCount)
{
    const std::size_t count = units.size();
    std::vector<std::size_t> parents(count);
    std::iota(parents.begin(), parents.end(), std::size_t(0));
    if (count > 1) {
        CondensedDistances distances = cosineDistances(units);
        const std::vector<Merge> merges = averageLinkageMerges(distances, count);
        const std::size_t wanted = clusterCount ? std::size_t(std::max(1, *clusterCount)) : 0;
        std::size_t clusters = count;
        for (const Merge& merge : merges) {
            if (clusterCount ? clusters <= wanted : double(merge.height) > threshold)
                break;
            parents[root(parents, merge.b)] = root(parents, merge.a);
            --clusters;
        }
    }
    std::vector<int> labels(count, -1);
    std::vector<int> labelOfRoot(count, -1);
    int next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t r = root(parents, i);
        if (labelOfRoot[r] < 0)
            labelOfRoot[r] = next++;
        labels[i] = labelOfRoot[r];
    }
    return labels;
}

// Each unit's nearest cluster direction (the normalised mean of its members).
std::vector<int> nearestCentroids(const std::vector<std::vector<float>>& units,
                                  const std::vector<std::vector<double>>& sums)
{
    std::vector<std::vector<double>> centroids;
    for (const auto& sum : sums) {
        double length = 0;
        for (double v : sum)
            length += v * v;
        length = std::sqrt(length);
        std::vector<double> centroid(sum.size());
        for (std::size_t i = 0; i < sum.size(); ++i)
            centroid[i] = length > 0 ? sum[i] / length : 0.0;
        centroids.push_back(std::move(centroid));
    }
    std::vector<int> labels(units.size(), 0);
    for (std::size_t u = 0; u < units.size(); ++u) {
        double best = -std::numeric_limits<double>::infinity();
        for (std::size_t c = 0; c < centroids.size(); ++c) {
            double dot = 0;
            for (std::size_t i = 0; i < units[u].size(); ++i)
                dot += units[u][i] * centroids[c][i];
            if (dot > best) {
                best = dot;
                labels[u] = int(c);
            }
        }
    }
    return labels;
}

// Renumbers labels 0, 1, ... in order of first appearance.
std::vector<int> inOrderOfAppearance(const std::vector<int>& labels)
{
    std::vector<int> renumbered(labels.size());
    std::vector<int> mapping;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const auto label = std::size_t(labels[i]);
        if (label >= mapping.size())
            mapping.resize(label + 1, -1);
        if (mapping[label] < 0)
            mapping[label] = *std::max_element(mapping.begin(), mapping.end()) + 1;
        renumbered[i] = mapping[label];
    }
    return renumbered;
}

} // namespace

std::vector<int> SpeakerClustering::cluster(const std::vector<std::vector<float>>& embeddings, double threshold,
                                            std::optional<int> clusterCount, std::size_t maxClustered)
{
    if (embeddings.empty())
        return {};
    const std::vector<std::vector<float>> units = normalised(embeddings);
    if (units.size() <= std::max<std::size_t>(maxClustered, 2))
        return clusterAll(units, threshold, clusterCount);
    // A fixed pseudo-random choice builds the clusters (an even stride could
    // fall in step with the windows' order of local speakers and miss a
    // voice); everyone joins the nearest.
    std::vector<std::size_t> order(units.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::mt19937 random(20260101);
    for (std::size_t k = 0; k + 1 < order.size(); ++k)
        std::swap(order[k], order[k + std::size_t(random() % (order.size() - k))]);
    const std::size_t keep = std::max<std::size_t>(maxClustered, 2);
    order.resize(keep);
    std::sort(order.begin(), order.end());
    std::vector<std::vector<float>> sample;
    for (std::size_t index : order)
        sample.push_back(units[index]);
    const std::vector<int> sampleLabels = clusterAll(sample, threshold, clusterCount);
    const int clusters = *std::max_element(sampleLabels.begin(), sampleLabels.end()) + 1;
    std::vector<std::vector<double>> sums(std::size_t(clusters), std::vector<double>(units.front().size(), 0.0));
    for (std::size_t k = 0; k < sample.size(); ++k) {
        for (std::size_t i = 0; i < sample[k].size(); ++i)
            sums[std::size_t(sampleLabels[k])][i] += sample[k][i];
    }
    return inOrderOfAppearance(nearestCentroids(units, sums));
}

} // namespace qm
