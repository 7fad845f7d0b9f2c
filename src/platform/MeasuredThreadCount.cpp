// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MeasuredThreadCount.h"

#include <algorithm>

namespace qm {

MeasuredThreadCount::MeasuredThreadCount(int ceiling) : MeasuredThreadCount(ceiling, Settings{}) {}

MeasuredThreadCount::MeasuredThreadCount(int ceiling, Settings settings)
    : m_ceiling(std::max(1, ceiling)), m_settings(settings)
{
}

int MeasuredThreadCount::bounded(int count) const
{
    return std::clamp(count, 1, m_ceiling);
}

int MeasuredThreadCount::start(int guess, Clock::time_point now)
{
    return start(guess, now, m_ceiling);
}

int MeasuredThreadCount::start(int guess, Clock::time_point now, int most)
{
    guess = bounded(guess);
    const bool stale = m_settled && now - m_settledAt >= m_settings.freshLook;
    const bool unfinished = m_looked && !m_settled && m_settings.looksEndWithTheRequest;
    if (!m_looked || guess != m_guess || stale || unfinished) {
        m_guess = guess;
        m_most = std::max(guess, bounded(most));
        m_looked = true;
        m_timings.clear();
        look(guess);
    }
    return m_current;
}

// Times `from`, then the counts beside it that have no timing yet.
void MeasuredThreadCount::look(int from)
{
    m_settled = false;
    m_base = from;
    m_candidates.clear();
    for (int count : {from, from + 1, from - 1}) {
        if (bounded(count) == count && count <= std::max(from, m_most) && !m_timings.contains(count))
            m_candidates.push_back(count);
    }
    nextCandidate();
}

void MeasuredThreadCount::nextCandidate()
{
    if (m_candidates.empty()) {
        choose();
        return;
    }
    m_current = m_candidates.front();
}

bool MeasuredThreadCount::timingDone(const Timing& timing) const
{
    const double shortest = std::chrono::duration<double>(m_settings.shortestTiming).count();
    return (timing.steps >= m_settings.fewestSteps && timing.seconds >= shortest) || timing.seconds >= 2 * shortest;
}

int MeasuredThreadCount::stepDone(double work, Clock::duration took, Clock::time_point now)
{
    if (m_settled) {
        if (now - m_settledAt >= m_settings.freshLook) {
            m_timings.clear();
            look(m_current);
        }
        return m_current;
    }
    Timing& timing = m_timings[m_current];
    if (!timing.warmed) {
        timing.warmed = true;
        return m_current;
    }
    timing.work += std::max(0.0, work);
    timing.seconds += std::max(0.0, std::chrono::duration<double>(took).count());
    ++timing.steps;
    const double best = m_timings[m_base].rate();
    const bool hopeless = m_current != m_base && timing.rate() < best / 2;
    if (timingDone(timing) || hopeless) {
        m_candidates.erase(std::remove(m_candidates.begin(), m_candidates.end(), m_current), m_candidates.end());
        nextCandidate();
        if (m_settled)
            m_settledAt = now;
    }
    return m_current;
}

// The fastest count timed; a move away from the base is kept only on a clear
// gain, and then the count past it in the same direction is timed too.
void MeasuredThreadCount::choose()
{
    int fastest = m_base;
    for (const auto& [count, timing] : m_timings) {
        if (timing.rate() > m_timings[fastest].rate())
            fastest = count;
    }
    if (fastest != m_base && m_timings[fastest].rate() >= m_settings.clearGain * m_timings[m_base].rate()) {
        const int beyond = fastest + (fastest > m_base ? 1 : -1);
        m_base = fastest;
        if (bounded(beyond) == beyond && beyond <= m_most && !m_timings.contains(beyond)) {
            m_candidates = {beyond};
            m_current = beyond;
            return;
        }
    }
    m_current = m_base;
    m_settled = true;
}

} // namespace qm
