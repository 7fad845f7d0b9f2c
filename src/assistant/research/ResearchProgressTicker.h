// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "base/SerialWorkQueue.h"

#include <chrono>
#include <functional>
#include <memory>

namespace qm {

// Calls an action on the main thread every 250 ms of the clock, the first
// time 250 ms after it starts, until it is cancelled (or destroyed): once
// cancelled, no call reaches the action, not even one already on its way.
// Main thread only.
class ResearchProgressTicker {
public:
    static constexpr std::chrono::milliseconds interval{250};

    ResearchProgressTicker(std::shared_ptr<SerialWorkQueue> timers, std::function<void()> action);
    ~ResearchProgressTicker();
    ResearchProgressTicker(const ResearchProgressTicker&) = delete;
    ResearchProgressTicker& operator=(const ResearchProgressTicker&) = delete;

    void cancel();

private:
    struct Shared;
    static void schedule(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
};

} // namespace qm
