// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/NullAudioOutput.h"

#include <utility>

namespace qm {

bool NullAudioOutput::start(int sampleRate)
{
    m_running = m_accepts && sampleRate > 0;
    m_sampleRate = m_running ? sampleRate : 0;
    return m_running;
}

void NullAudioOutput::stop()
{
    m_pending.clear();
    m_running = false;
}

void NullAudioOutput::enqueue(std::vector<float> samples, Completion completion)
{
    m_received.push_back(samples);
    m_pending.push_back({std::move(samples), std::move(completion)});
}

bool NullAudioOutput::completeNext()
{
    if (m_pending.empty())
        return false;
    Completion completion = std::move(m_pending.front().completion);
    m_pending.pop_front();
    if (completion)
        completion();
    return true;
}

} // namespace qm
