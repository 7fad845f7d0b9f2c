// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speechvoice/SpeechPlaybackFeed.h"

#include <algorithm>

namespace qm {

SpeechPlaybackFeed::SpeechPlaybackFeed(std::size_t bufferSamples) : m_bufferSamples(std::max<std::size_t>(bufferSamples, 1))
{
}

void SpeechPlaybackFeed::append(const std::vector<std::int16_t>& samples, const std::vector<std::int64_t>& wordStarts)
{
    m_samples.insert(m_samples.end(), samples.begin(), samples.end());
    m_wordStarts.insert(m_wordStarts.end(), wordStarts.begin(), wordStarts.end());
    if (m_stopAtWord && !m_cut)
        placeCut();
}

std::vector<float> SpeechPlaybackFeed::takeBuffer()
{
    std::int64_t available = received() - m_handed;
    if (m_cut)
        available = std::min(available, *m_cut - m_handed);
    const std::size_t count = std::size_t(std::clamp<std::int64_t>(available, 0, std::int64_t(m_bufferSamples)));
    if (count == 0)
        return {};
    std::vector<float> buffer(count);
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = float(m_samples[m_readOffset + i]) / 32768.0f;
    m_readOffset += count;
    m_handed += std::int64_t(count);
    // Drop what was handed on once it is most of the store, so a long text
    // neither keeps all its sound nor moves it on every buffer.
    if (m_readOffset > m_samples.size() / 2) {
        m_samples.erase(m_samples.begin(), m_samples.begin() + std::ptrdiff_t(m_readOffset));
        m_readOffset = 0;
    }
    return buffer;
}

void SpeechPlaybackFeed::stopAtNextWord()
{
    m_stopAtWord = true;
    if (!m_cut)
        placeCut();
}

bool SpeechPlaybackFeed::isExhausted() const
{
    if (m_cut && m_handed >= *m_cut)
        return true;
    return m_inputFinished && m_handed >= received();
}

void SpeechPlaybackFeed::placeCut()
{
    // The word events arrive in order; the first one at or after what was
    // handed on is the boundary. Until it is known, sound keeps flowing.
    const auto next = std::lower_bound(m_wordStarts.begin(), m_wordStarts.end(), m_handed);
    if (next != m_wordStarts.end())
        m_cut = *next;
}

} // namespace qm
