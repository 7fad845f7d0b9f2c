// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/SpeakerWindowAggregation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qm {

namespace {

constexpr std::int64_t speakers = PowersetClasses::localSpeakers;

} // namespace

SpeakerWindowAggregation::SpeakerWindowAggregation(std::int64_t frames)
    : m_coverage(std::size_t(std::max<std::int64_t>(frames, 0)), 0.0f),
      m_speakerCount(m_coverage.size(), 0.0f)
{
}

void SpeakerWindowAggregation::addWindow(std::int64_t offset, std::span<const std::uint8_t> activities)
{
    const std::int64_t localFrames = std::int64_t(activities.size()) / speakers;
    for (std::int64_t i = 0; i < localFrames; ++i) {
        const std::int64_t frame = offset + i;
        if (frame < 0 || frame >= frames())
            continue;
        int heard = 0;
        for (std::int64_t s = 0; s < speakers; ++s)
            heard += activities[std::size_t(i * speakers + s)] ? 1 : 0;
        m_coverage[std::size_t(frame)] += 1.0f;
        m_speakerCount[std::size_t(frame)] += float(heard);
    }
}

void SpeakerWindowAggregation::addSpeakerActivity(std::int64_t offset, std::span<const std::uint8_t> activities,
                                                  const LocalToGlobal& mapping)
{
    const int highest = *std::max_element(mapping.begin(), mapping.end());
    if (highest < 0)
        return;
    if (std::size_t(highest) >= m_activity.size())
        m_activity.resize(std::size_t(highest) + 1, std::vector<float>(m_coverage.size(), 0.0f));
    const std::int64_t localFrames = std::int64_t(activities.size()) / speakers;
    for (std::int64_t i = 0; i < localFrames; ++i) {
        const std::int64_t frame = offset + i;
        if (frame < 0 || frame >= frames())
            continue;
        // Two local speakers of one window on the same global speaker count once.
        std::array<bool, speakers> counted{};
        for (std::int64_t s = 0; s < speakers; ++s) {
            const int global = mapping[std::size_t(s)];
            if (global < 0 || !activities[std::size_t(i * speakers + s)])
                continue;
            bool already = false;
            for (std::int64_t t = 0; t < s; ++t)
                already = already || (counted[std::size_t(t)] && mapping[std::size_t(t)] == global);
            counted[std::size_t(s)] = true;
            if (!already)
                m_activity[std::size_t(global)][std::size_t(frame)] += 1.0f;
        }
    }
}

std::vector<std::vector<std::uint8_t>> SpeakerWindowAggregation::decide(bool exclusive) const
{
    std::vector<std::vector<std::uint8_t>> chosen(m_activity.size(), std::vector<std::uint8_t>(m_coverage.size(), 0));
    std::vector<std::size_t> order(m_activity.size());
    for (std::size_t frame = 0; frame < m_coverage.size(); ++frame) {
        if (m_coverage[frame] <= 0)
            continue;
        long count = std::lround(m_speakerCount[frame] / m_coverage[frame]);
        if (exclusive)
            count = std::min(count, 1L);
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return m_activity[a][frame] > m_activity[b][frame];
        });
        for (std::size_t k = 0; k < order.size() && long(k) < count; ++k) {
            if (m_activity[order[k]][frame] <= 0)
                break;
            chosen[order[k]][frame] = 1;
        }
    }
    return chosen;
}

} // namespace qm
