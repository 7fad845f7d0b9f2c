// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/AudioStretch.h"

#include <algorithm>

namespace qm {

AudioStretch::AudioStretch(std::size_t capacity, Full full)
    : m_capacity(capacity), m_full(std::move(full))
{
    // Sized once: a frame past the stretch is the most it ever holds.
    m_samples.reserve(capacity + 16'000);
}

void AudioStretch::take(std::span<const std::uint8_t> bytes)
{
    const auto* first = reinterpret_cast<const float*>(bytes.data());
    m_samples.insert(m_samples.end(), first, first + bytes.size() / sizeof(float));
    while (m_samples.size() >= m_capacity) {
        const std::size_t held = m_samples.size();
        m_full(*this);
        // Nothing dropped: the user of the samples is done with the recording.
        if (m_samples.size() == held)
            break;
    }
}

void AudioStretch::dropBefore(std::int64_t sample)
{
    const std::int64_t count = std::clamp<std::int64_t>(sample - m_firstSample, 0, std::int64_t(m_samples.size()));
    m_samples.erase(m_samples.begin(), m_samples.begin() + count);
    m_firstSample += count;
}

} // namespace qm
