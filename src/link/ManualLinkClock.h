// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkClock.h"

#include <map>
#include <memory>

namespace qm {

// A link clock for tests: time moves only through advance(), which runs the
// calls that fall due, in order of their deadlines.
class ManualLinkClock final : public LinkClock {
public:
    explicit ManualLinkClock(double start = 800000000.0) : m_now(start) {}

    double now() const override { return m_now; }
    std::unique_ptr<LinkTimer> after(std::chrono::milliseconds delay, std::function<void()> work) override;

    void advance(std::chrono::milliseconds by);
    // Delays of the calls still pending, soonest first.
    std::vector<std::chrono::milliseconds> pendingDelays() const;

private:
    struct Pending {
        std::function<void()> work;
        std::shared_ptr<bool> alive;
    };
    double m_now;
    long long m_nowMs = 0;
    long long m_sequence = 0;
    std::map<std::pair<long long, long long>, Pending> m_pending; // (deadline ms, sequence)
};

} // namespace qm
