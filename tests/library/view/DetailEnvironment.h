// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "library/view/HistoryDetailEnvironment.h"

namespace qm::test {

// The environment of a detail that a test drives without a store or
// services: only the clock of its find wait, the test's own.
inline HistoryDetailEnvironment detailEnvironment(Clock& findClock)
{
    HistoryDetailEnvironment environment;
    environment.clock = &findClock;
    return environment;
}

} // namespace qm::test
