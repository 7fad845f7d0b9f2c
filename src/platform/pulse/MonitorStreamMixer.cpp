// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pulse/MonitorStreamMixer.h"

#include <algorithm>

namespace qm {

MonitorStreamMixer::MonitorStreamMixer(int channels, std::int64_t slackFrames)
    : m_channels(std::max(channels, 1)), m_slack(std::max<std::int64_t>(slackFrames, 0))
{
}

void MonitorStreamMixer::removeStream(std::uint32_t key)
{
    m_cursors.erase(key);
}

std::vector<float> MonitorStreamMixer::add(std::uint32_t key, const float* interleaved, int frames)
{
    if (interleaved == nullptr || frames <= 0)
        return {};
    const auto found = m_cursors.find(key);
    std::int64_t cursor = found == m_cursors.end() ? m_emitted : std::max(found->second, m_emitted);
    const auto offset = static_cast<std::size_t>((cursor - m_emitted) * m_channels);
    const auto count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(m_channels);
    if (m_pending.size() < offset + count)
        m_pending.resize(offset + count, 0.0F);
    for (std::size_t i = 0; i < count; ++i)
        m_pending[offset + i] += interleaved[i];
    cursor += frames;
    m_cursors[key] = cursor;

    std::int64_t leading = 0;
    for (const auto& [streamKey, streamCursor] : m_cursors)
        leading = std::max(leading, streamCursor);
    const std::int64_t ready = m_cursors.size() == 1 ? leading : leading - m_slack;
    return takeUpTo(ready);
}

std::vector<float> MonitorStreamMixer::flush()
{
    return takeUpTo(m_emitted + static_cast<std::int64_t>(m_pending.size()) / m_channels);
}

std::vector<float> MonitorStreamMixer::takeUpTo(std::int64_t frame)
{
    if (frame <= m_emitted)
        return {};
    const auto count = std::min(m_pending.size(), static_cast<std::size_t>((frame - m_emitted) * m_channels));
    std::vector<float> out(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
    m_emitted += static_cast<std::int64_t>(count) / m_channels;
    return out;
}

} // namespace qm
