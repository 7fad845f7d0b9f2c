// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxUtteranceStream.h"

#include "speech/system/PocketsphinxUtterancePlan.h"

#include <algorithm>

namespace qm {

namespace {

using Plan = PocketsphinxUtterancePlan;

// A second judged by its mean square, so one loud moment is enough to keep it.
bool isSilent(const std::vector<std::int16_t>& samples)
{
    double energy = 0;
    for (const std::int16_t sample : samples)
        energy += double(sample) * double(sample);
    const double limit = PocketsphinxUtteranceStream::silenceRMS * PocketsphinxUtteranceStream::silenceRMS;
    return energy <= limit * double(samples.size());
}

} // namespace

PocketsphinxUtteranceStream::PocketsphinxUtteranceStream(Utterance utterance) : m_utterance(std::move(utterance))
{
    // Sized once: neither ever grows past this, so their memory stays bounded.
    m_block.reserve(blockSamples);
    m_pending.reserve(Plan::maximumSamples + blockSamples);
}

void PocketsphinxUtteranceStream::take(std::span<const std::int16_t> samples)
{
    while (!samples.empty()) {
        const std::size_t count = std::min(samples.size(), blockSamples - m_block.size());
        m_block.insert(m_block.end(), samples.begin(), samples.begin() + std::ptrdiff_t(count));
        samples = samples.subspan(count);
        noteHeld();
        if (m_block.size() == blockSamples)
            closeBlock();
    }
}

void PocketsphinxUtteranceStream::finish()
{
    if (!m_block.empty())
        closeBlock();
    handOverPending(m_pending.size());
}

void PocketsphinxUtteranceStream::closeBlock()
{
    if (isSilent(m_block)) {
        handOverPending(m_pending.size());
        m_pendingStart += m_block.size();
        m_skipped += m_block.size();
        m_block.clear();
        return;
    }
    m_pending.insert(m_pending.end(), m_block.begin(), m_block.end());
    noteHeld();
    m_block.clear();
    // Longer than the decoder may take at once: cut where the plan would.
    while (m_pending.size() > Plan::maximumSamples)
        handOverPending(Plan::ranges(m_pending).front().second);
}

void PocketsphinxUtteranceStream::handOverPending(std::size_t count)
{
    if (count == 0)
        return;
    m_utterance(m_pendingStart, std::span<const std::int16_t>(m_pending.data(), count));
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(count));
    m_pendingStart += count;
}

void PocketsphinxUtteranceStream::noteHeld()
{
    m_peakHeld = std::max(m_peakHeld, m_pending.size() + m_block.size());
}

} // namespace qm
