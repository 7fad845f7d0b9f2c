// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <QtGlobal>

#include <mutex>
#include <optional>

namespace qm {

// Paces the rewrites of one file's partial translation: at most every 1.5 s,
// or at once when the text grew by 64,000 characters. Any thread.
class PartialFlushGate {
public:
    static constexpr double minimumSeconds = 1.5;
    static constexpr qsizetype forcingGrowth = 64000;

    explicit PartialFlushGate(Clock& clock) : m_clock(clock) {}

    // True (and the gate remembers now and `characters`) when a text of
    // `characters` characters is to be written now. The first call always is.
    bool shouldFlush(qsizetype characters);

private:
    Clock& m_clock;
    std::mutex m_lock;
    std::optional<Clock::TimePoint> m_lastFlush; // none: the distant past
    qsizetype m_lastSize = 0;
};

} // namespace qm
