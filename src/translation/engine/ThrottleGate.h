// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <mutex>
#include <optional>

namespace qm::TranslationEngine {

// Lets streamed reports through at most once per interval; the first always
// passes. A dropped report does not move the last pass.
class ThrottleGate {
public:
    static constexpr std::chrono::milliseconds defaultInterval{700};

    explicit ThrottleGate(Clock& clock, Clock::Duration interval = defaultInterval)
        : m_clock(clock)
        , m_interval(interval)
    {
    }

    bool allow();

private:
    Clock& m_clock;
    const Clock::Duration m_interval;
    std::mutex m_lock;
    std::optional<Clock::TimePoint> m_last; // none: the distant past
};

} // namespace qm::TranslationEngine
