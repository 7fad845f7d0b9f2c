// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <mutex>
#include <optional>

namespace qm {

// Lets at most one "model active" tick of a quick translation through per
// interval, so an engine that reports activity many times a second does not
// flood the main thread. One gate per run; its first tick always passes. Any
// thread.
class QuickActivityGate {
public:
    explicit QuickActivityGate(Clock& clock) : m_clock(clock) {}

    // Whether a tick now is at least `minimumSeconds` after the last one let
    // through (and, if so, records it).
    bool shouldPublish(double minimumSeconds);

private:
    Clock& m_clock;
    std::mutex m_lock;
    std::optional<Clock::TimePoint> m_lastPublished;
};

} // namespace qm
