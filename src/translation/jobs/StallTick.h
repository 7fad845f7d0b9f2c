// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <mutex>
#include <optional>

namespace qm {

// When the model last produced something during one file or book run, and
// when the last activity note was let through. Shared by the run, the
// translation routine's callbacks and the stall watchdog; any thread.
class StallTick {
public:
    // Activity starts now; no note was published yet.
    explicit StallTick(Clock& clock);

    // Marks activity now; true (and the note time moves to now) when at least
    // `minimumSeconds` passed since the last note let through.
    bool markActivity(double minimumSeconds);
    // Seconds since the last activity.
    double secondsSinceActivity() const;

private:
    Clock& m_clock;
    mutable std::mutex m_lock;
    Clock::TimePoint m_last;
    std::optional<Clock::TimePoint> m_lastPublished; // none: the distant past
};

} // namespace qm
