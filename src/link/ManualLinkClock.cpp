// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ManualLinkClock.h"

namespace qm {

namespace {

// Keeps scheduled calls in a map sorted by deadline and runs them only as advance() moves time
// past them. Each call shares a flag with the timer handed out, and destroying the timer clears
// the flag, so the entry is later dropped without running.
class ManualLinkTimer final : public LinkTimer {
public:
    explicit ManualLinkTimer(std::shared_ptr<bool> alive) : m_alive(std::move(alive)) {}
    ~ManualLinkTimer() override { *m_alive = false; }

private:
    std::shared_ptr<bool> m_alive;
};

} // namespace

std::unique_ptr<LinkTimer> ManualLinkClock::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    auto alive = std::make_shared<bool>(true);
    // The sequence number keeps calls with equal deadlines in the order they were asked for.
    m_pending.emplace(std::make_pair(m_nowMs + delay.count(), m_sequence++), Pending{std::move(work), alive});
    return std::make_unique<ManualLinkTimer>(alive);
}

void ManualLinkClock::advance(std::chrono::milliseconds by)
{
    const long long target = m_nowMs + by.count();
    while (!m_pending.empty() && m_pending.begin()->first.first <= target) {
        // Taken out before it runs, so the call may schedule others. With advance(500), a call due
        // at 200 that asks for 200 more has that one run at 400.
        auto node = m_pending.extract(m_pending.begin());
        m_now += double(node.key().first - m_nowMs) / 1000.0;
        m_nowMs = node.key().first;
        if (*node.mapped().alive)
            node.mapped().work();
    }
    m_now += double(target - m_nowMs) / 1000.0;
    m_nowMs = target;
}

std::vector<std::chrono::milliseconds> ManualLinkClock::pendingDelays() const
{
    std::vector<std::chrono::milliseconds> out;
    for (const auto& [key, pending] : m_pending) {
        if (*pending.alive)
            out.emplace_back(key.first - m_nowMs);
    }
    return out;
}

} // namespace qm
