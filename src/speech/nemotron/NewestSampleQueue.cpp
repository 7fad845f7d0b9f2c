// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NewestSampleQueue.h"

namespace qm {

NewestSampleQueue::NewestSampleQueue(std::size_t capacity)
    : m_capacity(capacity)
{
}

void NewestSampleQueue::put(std::vector<float> samples)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        if (m_waiting.size() >= m_capacity)
            m_waiting.pop_front();
        m_waiting.push_back(std::move(samples));
    }
    m_changed.notify_all();
}

void NewestSampleQueue::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

std::optional<std::vector<float>> NewestSampleQueue::take(std::stop_token token)
{
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait(lock, token, [this] { return m_finished || !m_waiting.empty(); }))
        return std::nullopt;
    if (m_waiting.empty())
        return std::nullopt;
    std::vector<float> samples = std::move(m_waiting.front());
    m_waiting.pop_front();
    return samples;
}

std::size_t NewestSampleQueue::waitingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

} // namespace qm
