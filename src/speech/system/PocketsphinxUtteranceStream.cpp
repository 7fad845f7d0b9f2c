// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxUtteranceStream.h"

#include <algorithm>

namespace qm {

namespace {

// What is gathered before the oldest second is handed over.
constexpr std::size_t gathered =
    PocketsphinxUtteranceStream::blockSamples + PocketsphinxUtteranceStream::lookaheadSamples;

} // namespace

PocketsphinxUtteranceStream::PocketsphinxUtteranceStream(Second second) : m_second(std::move(second))
{
    // Sized once: the seconds handed over are dropped from the front once
    // they fill a lookahead, so it never grows past this.
    m_held.reserve(gathered + lookaheadSamples + blockSamples);
}

bool PocketsphinxUtteranceStream::isSilent(std::span<const std::int16_t> samples)
{
    double energy = 0;
    for (const std::int16_t sample : samples)
        energy += double(sample) * double(sample);
    return energy <= silenceRMS * silenceRMS * double(samples.size());
}

void PocketsphinxUtteranceStream::take(std::span<const std::int16_t> samples)
{
    while (!samples.empty()) {
        const std::size_t count = std::min(samples.size(), gathered - heldSamples());
        m_held.insert(m_held.end(), samples.begin(), samples.begin() + std::ptrdiff_t(count));
        samples = samples.subspan(count);
        m_peakHeld = std::max(m_peakHeld, m_held.size());
        if (heldSamples() == gathered)
            handOverSecond();
    }
}

void PocketsphinxUtteranceStream::finish()
{
    while (heldSamples() > 0)
        handOverSecond();
}

void PocketsphinxUtteranceStream::handOverSecond()
{
    const std::span<const std::int16_t> audio(m_held.data() + m_front, heldSamples());
    const std::size_t length = std::min(blockSamples, audio.size());
    m_second(m_frontSample, audio, length);
    m_front += length;
    m_frontSample += length;
    if (m_front >= lookaheadSamples) {
        m_held.erase(m_held.begin(), m_held.begin() + std::ptrdiff_t(m_front));
        m_front = 0;
    }
}

} // namespace qm
